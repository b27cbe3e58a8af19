#pragma once
// The pictures brindle writes are PNG files; a name that promises another format is refused
// rather than given PNG bytes.

#include <string>

// Throws UsageError naming option unless file ends in .png (any letter case).
void RequirePngName(const std::string& option, const std::string& file);
