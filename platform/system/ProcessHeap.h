#pragma once
// PrepareHeapFor: readies the process's heap for work that will take about the given number of
// bytes from it, most of it in many small blocks (the strings of a large project's records), as a
// program that loads a project once does. Below a few megabytes it does nothing; beyond 1.5 GiB
// the rest is left to the heap's own ways.
//
// The heap takes fresh memory from the kernel 4 KiB page by page, each page a fault that clears
// it, and with a million strings that is most of a load's time. Here the room is taken from the
// heap's top at once and advised to the kernel as huge pages, then handed back to the heap, which
// keeps it: the blocks are then carved from memory that faults in 2 MiB at a time. The heap
// serves large blocks from the room too while it lasts, so the room is all the work takes, not
// only its small blocks. Nothing is touched, so memory that the work does not use is never
// resident; what it frees stays with the heap for its later blocks.

#include <cstddef>

void PrepareHeapFor(std::size_t bytes);
