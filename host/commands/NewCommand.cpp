// brindle new: a project holding one event list with its default settings.

#include "host/ExtensionLibrary.h"
#include "host/HostError.h"
#include "host/ObjectRecord.h"
#include "host/Project.h"
#include "host/commands/Command.h"
#include "host/commands/CommandSession.h"

#include <filesystem>

namespace {

// The default publish folders of a new project: extension, '|', sub-folder.
const std::vector<CString> kDefaultPublishFolders = {
    u"jpg|images", u"jpeg|images", u"png|images", u"gif|images", u"svg|images", u"csv|data",
};

int runNew(const Arguments& args, std::ostream&)
{
    args.RequireCount(1, "project file");
    const std::string& path = args.positional[0];
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        throw HostError(path + ": is a folder; name the project file to create");
    if (!args.Has("--force") && std::filesystem::exists(std::filesystem::symlink_status(path, error)))
        throw HostError(path + ": already exists (use --force to replace it)");
    // A link to a project stays a link: the new project replaces the file it names.
    const std::filesystem::path target = std::filesystem::is_symlink(path, error)
                                             ? std::filesystem::weakly_canonical(path, error)
                                             : std::filesystem::path(path);
    auto object = SessionLibrary().CreateObject();
    object->SetID(1);
    CProject project;
    project.m_publishFolders = kDefaultPublishFolders;
    project.m_objects.push_back({1, StoreObject(*object)});
    project.Save(target.string());
    return 0;
}

}  // namespace

const Command kNewCommand = {
    "new", "brindle new FILE [--force]",
    "Creates a project holding one event list with its default settings.\n"
    "  --force   replace FILE if it exists\n",
    {{"--force"}}, runNew};
