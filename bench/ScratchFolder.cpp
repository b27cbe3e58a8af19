/*
 * Creates a uniquely named directory on the first request and keeps its path for the whole
 * process, so the runner can delete it afterwards.
 */
#include "ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <system_error>

const std::filesystem::path& ScratchFolder()
{
    static const std::filesystem::path folder = [] {
        const char* chosen = std::getenv("DOCKET_BENCH_DIR");
        const std::filesystem::path base = chosen ? chosen : std::filesystem::temp_directory_path();
        std::string pattern = (base / "docket-bench-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern then holds the real path.
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return std::filesystem::path(pattern);
    }();
    return folder;
}

int RunBenchmarksThenRemoveScratchFolder(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    // A failed removal does not throw and leaves the exit status at 0.
    std::filesystem::remove_all(ScratchFolder(), ignored);
    return 0;
}
