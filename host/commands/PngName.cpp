/*
 * Compares a file name's lower-cased extension with .png: Plan.PNG passes, plan.jpg and plan do
 * not.
 */
#include "host/commands/PngName.h"

#include "host/HostError.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

void RequirePngName(const std::string& option, const std::string& file)
{
    // The name ".png" alone counts as having no extension, so it is refused.
    std::string extension = std::filesystem::path(file).extension().string();
    // tolower is undefined for negative values, hence the unsigned char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension != ".png")
        throw UsageError(option + " '" + file + "': the picture is written as PNG, so its name must end in .png");
}
