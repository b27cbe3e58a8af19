#pragma once
// Reads a local CSV file into clean, non-empty lines. The reader knows nothing of separators.

#include "platform/base/CStringArray.h"

// Appends the file's lines to lines; 1 when the file was read and split, 0 when an error stopped it.
int ReadCsvFile(LPCWSTR fileName, CStringArray& lines);
