// What the checker reads from an online source, over any bytes: the CSV rows as fgetcsv reads
// them (each numbered by a line that exists, in order) and a JSON file of events.

#include "authoring/DataChecker.h"
#include "authoring/PhpCsv.h"
#include "fuzz/FuzzInput.h"

#include <algorithm>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    int previous = 0;
    for (const CsvRow& row : ParsePhpCsv(text, ';')) {
        if (row.fields.empty())
            fuzz::Fail("a row without a field");
        if (row.line <= previous || row.line > lines)
            fuzz::Fail("a row numbered out of order or past the last line");
        previous = row.line;
    }
    const SourceReading reading = ReadJsonEvents(text);
    for (const Finding& finding : CheckReading(reading, SourceSettings{})) {
        if (finding.message.empty())
            fuzz::Fail("a finding without a message");
    }
    return 0;
}
