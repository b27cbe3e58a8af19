#pragma once
// A project that a command changes: locked from the moment it is read until the changed file has
// replaced it, and saved into the file that a link names.

#include "host/Project.h"
#include "host/ProjectLock.h"

#include <string>

class CProjectChange {
public:
    // checkFirst as for CheckedProject: a command that decodes the first record itself may leave
    // its check to that.
    explicit CProjectChange(const std::string& path, bool checkFirst = true);

    CProject& Project() { return m_project; }

    void Save();

private:
    CProjectLock m_lock;
    CProject m_project;
};
