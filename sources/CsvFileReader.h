#pragma once
// Reads a local CSV file into clean, non-empty lines. The reader knows nothing of separators.

#include "platform/base/CStringArray.h"

#include <functional>
#include <string_view>

// Appends the file's lines to lines; 1 when the file was read and split, 0 when an error stopped it.
int ReadCsvFile(LPCWSTR fileName, CStringArray& lines);

// How the file is opened: exclusively, as the module reads it, so that a file another program
// holds is not read half-written; or shared, beside a reader that holds it exclusively.
enum class CsvFileSharing { Exclusive, Shared };

// The same lines handed to onLine one at a time as the file is read, each with its line number in
// the file (blank lines are counted, though not handed on); the line is valid only during the call.
int ReadCsvFileLines(LPCWSTR fileName, const std::function<void(std::u16string_view line, int number)>& onLine,
                     CsvFileSharing sharing = CsvFileSharing::Exclusive);
