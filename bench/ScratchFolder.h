#pragma once
// The scratch folder of a benchmark program, for the files it measures on: made once, under
// DOCKET_BENCH_DIR or else the temporary folder, and removed when the benchmarks are done.

#include <filesystem>

const std::filesystem::path& ScratchFolder();

// Runs the benchmarks that the command line names, then removes the scratch folder. The main
// function of a program that uses ScratchFolder.
int RunBenchmarksThenRemoveScratchFolder(int argc, char** argv);
