#include "host/commands/ProjectChange.h"

#include "host/AtomicFile.h"
#include "host/commands/ProjectAccess.h"

CProjectChange::CProjectChange(const std::string& path, bool checkFirst)
    : m_lock(path, CProject::kMaxFileSize, "a project file"),
      m_project(CheckedProject(path, CProject::Load(path, m_lock.Bytes(), m_lock.BytesOwner()), checkFirst))
{
}

void CProjectChange::Save()
{
    // No other save of this project is under way while the lock is held: a temporary file of it
    // is what a killed save left behind.
    RemoveStaleTemporaries(m_lock.Target());
    m_project.Save(m_lock.Target());
}
