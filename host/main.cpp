// brindle: the stand-in page designer. It keeps projects with event lists, publishes them and
// draws their placeholders through the Docket module.

#include "host/Brindle.h"
#include "host/RuntimeFolder.h"

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv)
{
    // Drawing needs no screen: without a display, Qt draws off-screen.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    EnsureRuntimeFolder();
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = RunBrindle(args, std::cout, std::cerr);
    std::cout.flush();
    return status;
}
