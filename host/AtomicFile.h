#pragma once
// Whole-file writes that never leave half a file: the bytes go to a new file beside the target,
// which is flushed to disk and then renamed over the target.

#include <string>
#include <sys/types.h>

// Throws HostError naming the file. A new file gets newFileMode; a replaced file keeps its mode.
void WriteFileAtomically(const std::string& path, const std::string& bytes, mode_t newFileMode = 0644);
// The whole file; throws HostError naming the file.
std::string ReadWholeFile(const std::string& path);
