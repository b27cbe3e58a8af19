/*
 * Moves settings both ways through the object's own Serialize, on an archive that either loads
 * from a file or stores into a buffer. Loading fills a new object from its record first and then
 * hands it what belongs to the project as a whole.
 */
#include "host/ObjectRecord.h"

#include "host/BufferFile.h"
#include "host/HostError.h"
#include "host/MemoryView.h"
#include "platform/archive/CArchive.h"
#include "platform/archive/CFile.h"
#include "platform/base/CStringArray.h"
#include "platform/base/Exceptions.h"

CExtensionLibrary::ObjectPtr OpenObject(const CExtensionLibrary& library, const CProject& project,
                                        const PlacedObject& placed)
{
    CMemoryView file(placed.record.data(), placed.record.size());
    return OpenObject(library, project, placed.id, file);
}

CExtensionLibrary::ObjectPtr OpenObject(const CExtensionLibrary& library, const CProject& project, LONG id,
                                        CFile& record)
{
    auto object = library.CreateObject();
    try {
        CArchive ar(&record, CArchive::load);
        object->Serialize(ar);
    } catch (const CArchiveException&) {
        // Only an archive exception is turned into this message; anything else that Serialize
        // throws reaches the caller as it is.
        throw HostError("the project file is damaged: the record of object " + std::to_string(id) +
                        " cannot be read");
    }
    object->SetSiteStructure(project.m_strSiteStructure);
    CStringArray folders;
    for (const CString& folder : project.m_publishFolders)
        folders.Add(folder);
    object->SetPublishFolders(folders);
    return object;
}

std::vector<BYTE> StoreObject(IExtensionObject& object, std::size_t expectedSize)
{
    CBufferFile file(expectedSize);
    {
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        // Closing writes out what the archive still buffers, so it has to come before Detach takes
        // the bytes.
        ar.Close();
    }
    return file.Detach();
}
