/*
 * Gives the common base a Serialize that reads and writes nothing.
 */
#include "platform/base/CObject.h"

void CObject::Serialize(CArchive&) {}
