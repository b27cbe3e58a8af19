#pragma once
// Files and folders. Paths are split at '/' and, as the classic platform does, at '\' too.

#include "platform/base/CString.h"

inline constexpr char16_t kPathSeparator = u'/';

inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

// Creates one folder (not its parents); false when it could not be created, also when it exists.
bool CreateDirectory(LPCWSTR path);

// The attribute bits of a file or folder, or INVALID_FILE_ATTRIBUTES when it cannot be examined.
DWORD GetFileAttributes(LPCWSTR path);

bool IsPathSeparator(char16_t ch);

// Splits a path into its folder part (up to and with the last separator), the file name without its
// extension, and the extension: the part of the file name from its last '.' on, dot included.
void SplitPath(LPCWSTR path, CString* dir, CString* fileName, CString* extension);

// Copies a file, replacing the target; false on any error.
bool CopyFile(LPCWSTR from, LPCWSTR to);
