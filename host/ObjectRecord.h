#pragma once
// Moving an object's settings between a live object and its record in the project.

#include "host/ExtensionLibrary.h"
#include "host/Project.h"

#include "platform/archive/CFile.h"

#include <vector>

// A new object with the record loaded through Serialize, then given the project's site structure
// and publish folders, as the host does when it opens a project. Throws HostError when the module
// cannot read the record.
CExtensionLibrary::ObjectPtr OpenObject(const CExtensionLibrary& library, const CProject& project,
                                        const PlacedObject& placed);
// The same for object number id, with its record read from the file.
CExtensionLibrary::ObjectPtr OpenObject(const CExtensionLibrary& library, const CProject& project, LONG id,
                                        CFile& record);
// What the object's Serialize writes; expectedSize, when known, saves growing the buffer.
std::vector<BYTE> StoreObject(IExtensionObject& object, std::size_t expectedSize = 0);
