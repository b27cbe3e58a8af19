#pragma once
// Points HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR at folders of their own under root, each
// private (0700), so that nothing a test does reaches the user's files and Qt finds the runtime
// folder it wants.

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <utility>

namespace test_support {

inline void UseSessionFolders(const std::filesystem::path& root)
{
    for (const auto& [name, variable] :
         {std::pair{"home", "HOME"}, {"config", "XDG_CONFIG_HOME"}, {"runtime", "XDG_RUNTIME_DIR"}}) {
        const std::filesystem::path folder = root / name;
        std::filesystem::create_directories(folder);
        chmod(folder.c_str(), 0700);
        setenv(variable, folder.c_str(), 1);
    }
}

}  // namespace test_support
