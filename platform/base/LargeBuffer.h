#pragma once
// AdviseLargeBuffer: tells the kernel that a freshly reserved buffer of many megabytes will be
// filled whole. Page text of a million events is hundreds of megabytes, and faulting it in page
// by page of 4 KB costs several times what writing it does; backed by huge pages it costs little.
// Smaller buffers, and systems without the advice, are left as they are.

#include <cstddef>

void AdviseLargeBuffer(void* data, std::size_t bytes);
