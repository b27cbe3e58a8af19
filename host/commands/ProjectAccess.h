#pragma once
// How the commands read a project: damage reported with the file's name, every record checked
// against the event list's layout before a command works on it.

#include "host/HostError.h"
#include "host/Project.h"
#include "platform/base/Exceptions.h"

#include <string>

// Runs fn, reporting damage with the file's name; the file itself is not touched.
template <typename Fn>
auto OnProject(const std::string& path, Fn&& fn)
{
    try {
        return fn();
    } catch (const CArchiveException&) {
        throw HostError(path + ": the project file is damaged: a record cannot be read");
    } catch (const FileError&) {
        throw;
    } catch (const HostError& error) {
        const std::string what = error.what();
        if (what.rfind(path + ":", 0) == 0)
            throw;
        throw HostError(path + ": " + what);
    }
}

// Every record checked against the event list's record layout, so that no command works on a
// damaged record. A command that decodes the first record itself checks it there, so it may
// leave it out here.
CProject CheckedProject(const std::string& path, CProject project, bool checkFirst = true);

// The project at path, every record checked.
CProject OpenProject(const std::string& path);

template <typename Project>
auto& FirstObject(Project& project, const std::string& path)
{
    if (project.m_objects.empty())
        throw HostError(path + ": the project holds no object");
    return project.m_objects.front();
}
