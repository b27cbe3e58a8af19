#pragma once
// CSV rows as PHP's fgetcsv reads them with a separator, the double quote as enclosure and the
// backslash as escape: what the published page's loader turns into events.

#include <string>
#include <string_view>
#include <vector>

struct CsvRow {
    int line = 0;  // the file line the row starts on, from 1
    std::vector<std::string> fields;
    bool blank = false;  // an empty line, which fgetcsv returns as one null field
};

std::vector<CsvRow> ParsePhpCsv(std::string_view text, char separator);
