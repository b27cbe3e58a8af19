// A shared library that leaves the file named by DOCKET_LOAD_MARKER behind as soon as anything
// loads it: the proof that a connection string made the driver manager load a library of its
// choosing.

#include <cstdlib>
#include <fstream>

namespace {

struct LoadMarker {
    LoadMarker()
    {
        if (const char* path = std::getenv("DOCKET_LOAD_MARKER"))
            std::ofstream(path) << "loaded\n";
    }
};

const LoadMarker marker;

}  // namespace
