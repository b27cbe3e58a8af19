#pragma once

#include "platform/base/CString.h"

// Creates the folder and every folder above it, ignoring failures on the way (a folder that exists,
// the root); returns whether creating the last one succeeded.
bool CreateFolderPath(LPCWSTR path);
