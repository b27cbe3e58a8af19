/*
 * Decodes records and drops the results: a decoding error is the whole check, and the project
 * passes through unchanged.
 */
#include "host/commands/ProjectAccess.h"

#include "host/ExtensionRecord.h"

CProject CheckedProject(const std::string& path, CProject project, bool checkFirst)
{
    OnProject(path, [&] {
        // Without checkFirst the loop starts at the second record.
        for (std::size_t i = checkFirst ? 0 : 1; i < project.m_objects.size(); ++i)
            ExtensionRecord::Decode(project.m_objects[i].record.Bytes(), ExtensionRecord::Events::LeftInPlace);
        return 0;
    });
    return project;
}

CProject OpenProject(const std::string& path)
{
    return CheckedProject(path, CProject::Load(path));
}
