// brindle check over hostile internal lists: the bytes are UTF-16 LE units, one record a line,
// as an author's import or a damaged project may leave them. Whatever the records hold, the
// findings name events that exist, in order, and both outputs stay text a terminal and a JSON
// reader take: the lines are valid UTF-8 and hold no control characters, the JSON is valid UTF-8
// with every C0 control character escaped.

#include "fuzz/FuzzInput.h"
#include "host/AuthoringCommands.h"
#include "host/ExtensionRecord.h"
#include "host/Project.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr char kProjectPath[] = "fuzz.brx";

std::size_t itemIndex(std::string_view name)
{
    const auto items = RecordItems();
    const auto found = std::find_if(items.begin(), items.end(), [&](const RecordItem& item) { return name == item.name; });
    if (found == items.end())
        fuzz::Fail("the record has no such item");
    return static_cast<std::size_t>(found - items.begin());
}

CProject projectOf(std::vector<CString> events)
{
    ExtensionRecord record;
    record.m_values.resize(RecordItems().size());
    record.m_values[itemIndex("m_nDataSource")].number = 5;
    record.m_values[itemIndex("m_arrEvents")].list = std::move(events);
    CProject project;
    // Relative links are checked against the site's pages.
    project.m_strSiteStructure = u"<site><page name=\"About\" url=\"about.html\"/></site>";
    project.m_objects.push_back({1, record.Encode()});
    return project;
}

// The length of the UTF-8 sequence that starts at text[i], or 0 where none does.
std::size_t utf8Sequence(const std::string& text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return 1;
    const std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    if (length == 0 || i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
    }
    const unsigned char second = byte(i + 1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second >= 0x90))
        return 0;  // overlong, a surrogate, or past U+10FFFF
    return length;
}

// C0 controls but the line end are never written raw; with allControls, DEL and the C1 controls
// neither, as a terminal may act on them.
void requireUtf8WithoutControls(const std::string& text, bool allControls, const char* what)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8Sequence(text, i);
        if (length == 0)
            fuzz::Fail(what);
        const auto c = static_cast<unsigned char>(text[i]);
        if (length == 1 && ((c < 0x20 && c != '\n') || (allControls && c == 0x7F)))
            fuzz::Fail(what);
        if (allControls && length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0)
            fuzz::Fail(what);  // a C1 control
        i += length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CString text = fuzz::Utf16Text(data, size);
    std::vector<CString> events;
    for (int start = 0; start <= text.GetLength();) {
        int end = text.Find(u'\n', start);
        if (end < 0)
            end = text.GetLength();
        events.push_back(text.Mid(start, end - start));
        start = end + 1;
    }
    const CProject project = projectOf(events);

    std::ostringstream lines;
    const int found = CheckProject(project, kProjectPath, false, lines);
    std::ostringstream json;
    if (CheckProject(project, kProjectPath, true, json) != found)
        fuzz::Fail("the two outputs disagree on whether there are findings");

    const std::string shown = lines.str();
    requireUtf8WithoutControls(shown, true, "a finding line that is no clean UTF-8 text");
    std::size_t previous = 0;
    for (std::size_t at = 0; at < shown.size();) {
        const std::size_t end = shown.find('\n', at);
        if (end == std::string::npos)
            fuzz::Fail("a finding line without its line end");
        const std::string line = shown.substr(at, end - at);
        if (line.rfind(std::string(kProjectPath) + ": object 1 ", 0) != 0)
            fuzz::Fail("a finding that does not name the project and the object");
        // A finding names an event of the list, and the findings go in the list's order.
        const std::size_t index = line.find("m_arrEvents[");
        if (index != std::string::npos) {
            const std::size_t number = std::stoul(line.substr(index + 12));
            if (number >= events.size() || number < previous)
                fuzz::Fail("a finding for an event that is not there, or out of order");
            previous = number;
        }
        at = end + 1;
    }

    const std::string array = json.str();
    requireUtf8WithoutControls(array, false, "JSON that is no clean UTF-8 text");
    if (array.rfind('[', 0) != 0 || array.size() < 3 || array.compare(array.size() - 2, 2, "]\n") != 0)
        fuzz::Fail("JSON that is no array");
    if ((found == 0) != (array == "[]\n"))
        fuzz::Fail("findings and an empty array, or none and a full one");
    return 0;
}
