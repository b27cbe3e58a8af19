#include "output/ScriptGenerator.h"

#include "core/BrindleExtension.h"
#include "output/CharacterSearch.h"
#include "output/EventRecord.h"
#include "output/LineWriter.h"
#include "output/ServerLoaders.h"
#include "output/TextEscaping.h"
#include "sources/AccessDatabase.h"
#include "sources/CsvFileReader.h"

#include <algorithm>
#include <array>
#include <limits>
#include <sys/stat.h>

namespace {

constexpr char16_t kInternalSeparator = u'|';

// Values reach the rows through innerHTML, so the loop writes them as HTML. escapeHtml turns a
// value into HTML text: null and undefined become nothing, and a CR becomes a reference, which the
// HTML parser would otherwise turn into a LF; a value with nothing to escape costs one test.
// Titles and descriptions keep the author's inline formatting: formatHtml rebuilds the tags of
// a short list (b, strong, i, em, u, small, br, span, and a with a safe href) without any other
// attribute, closes what the value left open, passes character references through, and writes
// every other '<' and '&' as text; a value with neither is returned as it is. A link is made only
// for http, https, mailto, tel or a relative address; the scheme test ignores the blanks and
// control characters that browsers drop from an address, so "java\tscript:" is caught as well.
// Only a colour of the forms #rgb, #rrggbb or a colour name reaches the badge's style attribute.
// An entry that is not an object (a null in a JSON file) is skipped; a date that the browser
// cannot read shows as typed, with an empty badge, and an empty date or time shows no icon.
constexpr const char16_t* kHelpers[] = {
    u"   var htmlSpecial = /[&<>\"'\\r]/;",
    u"   var htmlSpecials = /[&<>\"'\\r]/g;",
    u"   var htmlEscapes = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '\"': '&quot;', \"'\": '&#39;', '\\r'"
    u": '&#13;' };",
    u"   function escapeHtml(value)",
    u"   {",
    u"      var text = (value === null || value === undefined) ? '' : String(value);",
    u"      if (!htmlSpecial.test(text))",
    u"      {",
    u"         return text;",
    u"      }",
    u"      return text.replace(htmlSpecials, function(special) { return htmlEscapes[special]; });",
    u"   }",
    u"   var urlSafeStart = /^(https?|mailto|tel):/i;",
    u"   var urlIgnored = /[\\u0000-\\u0020\\u007f]/g;",
    u"   var urlScheme = /^([a-z][a-z0-9+.-]*):/i;",
    u"   function isSafeUrl(url)",
    u"   {",
    u"      var text = String(url);",
    u"      if (urlSafeStart.test(text))",
    u"      {",
    u"         return true;",
    u"      }",
    u"      var scheme = urlScheme.exec(text.replace(urlIgnored, ''));",
    u"      return !scheme || urlSafeStart.test(scheme[0]);",
    u"   }",
    u"   var colorForm = /^(#[0-9a-f]{3}|#[0-9a-f]{6}|[a-z]+)$/i;",
    u"   function isColor(color)",
    u"   {",
    u"      return colorForm.test(color);",
    u"   }",
    u"   var formatSpecial = /[&<\\r]/;",
    u"   var formatTokens = /<(\\/?)([a-z][a-z0-9]*)((?:\\s+[^\\s\"'<>\\/=]+(?:\\s*=\\s*(?:\"[^\"<>]*\"|'["
    u"^'<>]*'|[^\\s\"'=<>`]+))?)*)\\s*\\/?>|&(?:#[0-9]+|#x[0-9a-f]+|[a-z][a-z0-9]*);/gi;",
    u"   var formatAttributes = /([^\\s\"'<>\\/=]+)(?:\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"'=<>`]+))"
    u")?/g;",
    u"   var formatNames = /^(b|strong|i|em|u|small|br|span|a)$/;",
    u"   var entityDecoder = document.implementation.createHTMLDocument('').createElement('textarea');",
    u"   function formatHref(attributes)",
    u"   {",
    u"      formatAttributes.lastIndex = 0;",
    u"      for (var found; (found = formatAttributes.exec(attributes)) !== null; )",
    u"      {",
    u"         if (found[1].toLowerCase() === 'href')",
    u"         {",
    u"            var href = found[2] || found[3] || found[4] || '';",
    u"            if (href.indexOf('&') >= 0)",
    u"            {",
    u"               entityDecoder.innerHTML = href;",
    u"               href = entityDecoder.value;",
    u"            }",
    u"            return href && isSafeUrl(href) ? ' href=\"' + escapeHtml(href) + '\"' : '';",
    u"         }",
    u"      }",
    u"      return '';",
    u"   }",
    u"   function formatTag(token, open, linked)",
    u"   {",
    u"      var name = token[2].toLowerCase();",
    u"      if (!formatNames.test(name) || (linked && name === 'a'))",
    u"      {",
    u"         return escapeHtml(token[0]);",
    u"      }",
    u"      if (token[1])",
    u"      {",
    u"         var depth = open.lastIndexOf(name);",
    u"         if (depth < 0 || token[3])",
    u"         {",
    u"            return escapeHtml(token[0]);",
    u"         }",
    u"         var closing = '';",
    u"         while (open.length > depth)",
    u"         {",
    u"            closing += '</' + open.pop() + '>';",
    u"         }",
    u"         return closing;",
    u"      }",
    u"      if (name === 'br')",
    u"      {",
    u"         return '<br>';",
    u"      }",
    u"      open.push(name);",
    u"      return '<' + name + (name === 'a' ? formatHref(token[3]) : '') + '>';",
    u"   }",
    u"   function formatHtml(value, linked)",
    u"   {",
    u"      var text = (value === null || value === undefined) ? '' : String(value);",
    u"      if (!formatSpecial.test(text))",
    u"      {",
    u"         return text;",
    u"      }",
    u"      var html = '';",
    u"      var open = [];",
    u"      var at = 0;",
    u"      formatTokens.lastIndex = 0;",
    u"      for (var token; (token = formatTokens.exec(text)) !== null; )",
    u"      {",
    u"         html += escapeHtml(text.slice(at, token.index));",
    u"         html += token[0].charAt(0) === '&' ? token[0] : formatTag(token, open, linked);",
    u"         at = formatTokens.lastIndex;",
    u"      }",
    u"      html += escapeHtml(text.slice(at));",
    u"      while (open.length)",
    u"      {",
    u"         html += '</' + open.pop() + '>';",
    u"      }",
    u"      return html;",
    u"   }",
};

constexpr const char16_t* kLoopHead[] = {
    u"   var html = '';",
    u"   for (var i = 0; i < events.length; i++)",
    u"   {",
    u"      var event = events[i];",
    u"      if (event === null || typeof event !== 'object' || Array.isArray(event))",
    u"      {",
    u"         continue;",
    u"      }",
    u"      var dateTime = new Date(event.date + 'T00:00:00');",
    u"      var dated = !isNaN(dateTime.getTime());",
};

constexpr const char16_t* kMonthFromNames = u"      var month = dated ? monthNames[dateTime.getMonth()] : '';";
constexpr const char16_t* kMonthFromLocale =
    u"      var month = dated ? dateTime.toLocaleString('default', { month: 'short' }).toUpperCase() : '';";

constexpr const char16_t* kLoopBody[] = {
    u"      var day = dated ? dateTime.getDate() : '';",
    u"      var date = dated ? escapeHtml(dateTime.toLocaleDateString()) : escapeHtml(event.date);",
    u"      var time = escapeHtml(event.starttime);",
    u"      if (event.endtime)",
    u"      {",
    u"         time += ' - ';",
    u"         time += escapeHtml(event.endtime);",
    u"      }",
    u"      html += '<div class=\"row row-striped\">';",
    u"      html += '<div class=\"col-1\">';",
    u"      html += '<div class=\"day\"><span class=\"badge\"';",
    u"      if (event.color && isColor(event.color))",
    u"      {",
    u"         html += ' style=\"background-color:' + event.color + '\"';",
    u"      }",
    u"      html += '>' + day + '</span></div>';",
    u"      html += '<div class=\"month\">' + escapeHtml(month) + '</div>';",
    u"      html += '</div>';",
    u"      html += '<div class=\"col-2\">';",
    u"      if (event.url && isSafeUrl(event.url))",
    u"      {",
    u"         html += '<div class=\"title\"><a href=\"' + escapeHtml(event.url) + '\">' + formatHtml(even"
    u"t.title, true) + '</a></div>';",
    u"      }",
    u"      else",
    u"      {",
    u"         html += '<div class=\"title\">' + formatHtml(event.title, false) + '</div>';",
    u"      }",
    u"      html += '<ul class=\"list-inline\">';",
    u"      if (date)",
    u"      {",
    u"         html += '<li class=\"list-inline-item\"><span class=\"icon-calendar-o\"></span> ' + date + "
    u"'</li>';",
    u"      }",
    u"      if (time)",
    u"      {",
    u"         html += '<li class=\"list-inline-item\"><span class=\"icon-clock-o\"></span> ' + time + '</"
    u"li>';",
    u"      }",
    u"      html += '</ul>';",
    u"      html += '<p>' + formatHtml(event.description, false) + '</p>';",
    u"      html += '</div>';",
    u"      html += '</div>';",
    u"   }",
    u"   var docketElement = document.getElementById('$ID$');",
    u"   docketElement.innerHTML = html;",
    u"});",
    u"</SCRIPT>",
};

CString literal(const CString& value)
{
    CString text = u"'";
    text += EscapeJavaScriptString(value);
    text += u"'";
    return text;
}

// An event object is a fixed text with the seven values in between; each piece of text runs from
// the end of one value's literal to the start of the next one.
constexpr EventField kObjectFields[] = {
    kFieldTitle, kFieldDescription, kFieldDate, kFieldStartTime, kFieldEndTime, kFieldColor, kFieldUrl,
};
constexpr std::u16string_view kObjectPieces[] = {
    u"   {\r\n      title: '",
    u"',\r\n      description: '",
    u"',\r\n      date: '",
    u"',\r\n      starttime: '",
    u"',\r\n      endtime: '",
    u"',\r\n      color: '",
    u"',\r\n      url: '",
};
constexpr std::u16string_view kObjectEnd = u"'\r\n   },\r\n";
constexpr std::u16string_view kLastObjectEnd = u"'\r\n   }\r\n";
constexpr std::u16string_view kEventsOpen = u"   var events = [\r\n";
constexpr std::u16string_view kEventsClose = u"   ];\r\n";

constexpr std::size_t kObjectTextLength = [] {
    std::size_t length = kObjectEnd.size();
    for (const std::u16string_view piece : kObjectPieces)
        length += piece.size();
    return length;
}();

// A record's fields, each marked plain when it holds nothing to escape. One scan finds the
// separators and the special characters together; plain fields, nearly all of them, are then
// copied in one piece.
struct ScannedRecord {
    EventFields fields;
    std::array<bool, 8> plain{true, true, true, true, true, true, true, true};
};

// Scans the records of one list, whose separator is fixed.
class RecordScanner {
public:
    explicit RecordScanner(char16_t separator) : m_separator(separator), m_scanner(stopsFor(separator)) {}

    ScannedRecord Scan(std::u16string_view record) const
    {
        ScannedRecord scanned;
        std::size_t field = 0;
        std::size_t start = 0;
        bool ended = false;
        m_scanner.Scan(record, 0, [&](std::size_t at) {
            // The record ends at its first NUL, as the C string of a record does.
            if (record[at] == u'\0') {
                ended = true;
                return false;
            }
            if (record[at] != m_separator) {
                scanned.plain[field] = false;
                return true;
            }
            scanned.fields[field] = record.substr(start, at - start);
            start = at + 1;
            return ++field < scanned.fields.size();
        });
        if (field < scanned.fields.size()) {
            const std::size_t end = ended ? record.find(u'\0', start) : record.size();
            scanned.fields[field] = record.substr(start, end - start);
        }
        return scanned;
    }

private:
    using Stops = std::array<char16_t, kJavaScriptSpecialCount + 2>;

    static Stops stopsFor(char16_t separator)
    {
        Stops stops{separator, u'\0'};
        std::copy(kJavaScriptSpecials.begin(), kJavaScriptSpecials.end(), stops.begin() + 2);
        return stops;
    }

    char16_t m_separator;
    CharacterScanner<kJavaScriptSpecialCount + 2> m_scanner;
};

// An object without its end, which depends on whether another one follows.
void writeEventObjectBody(CString& text, const ScannedRecord& scanned)
{
    for (std::size_t k = 0; k < std::size(kObjectFields); ++k) {
        text += kObjectPieces[k];
        const EventField field = kObjectFields[k];
        if (scanned.plain[field])
            text += scanned.fields[field];
        else
            AppendEscapedJavaScriptString(scanned.fields[field], text);
    }
}

void writeEventObject(CString& text, const ScannedRecord& scanned, bool last)
{
    writeEventObjectBody(text, scanned);
    text += last ? kLastObjectEnd : kObjectEnd;
}

// The values of a table row in the positions of a record's fields, each up to its first NUL as a
// record's text would be; missing ones empty, later ones ignored. They are escaped as they are
// written.
ScannedRecord accessRowFields(const AccessRow& row)
{
    ScannedRecord scanned;
    scanned.plain.fill(false);
    for (std::size_t k = 0; k < scanned.fields.size() && k < row.size(); ++k) {
        const std::u16string_view value = row[k].view();
        scanned.fields[k] = value.substr(0, value.find(u'\0'));
    }
    return scanned;
}

// "   var monthNames = [...];": the comma-separated names, trimmed. An empty name is left as a hole
// in the array, so every name stays at its month's position ("JAN,,MAR" keeps MAR for March);
// empty names after the last one are dropped.
CString monthNamesLine(const CString& names)
{
    CString text = u"   var monthNames = [";
    int holes = 0;
    for (int k = 0;; ++k) {
        bool present = false;
        CString name = ExtractField(names, k, u',', present);
        if (!present)
            break;
        if (k > 0)
            ++holes;
        name.Trim();
        if (name.IsEmpty())
            continue;
        for (; holes > 0; --holes)
            text += u",";
        text += literal(name);
    }
    text += u"];";
    return text;
}

// `following` is the length of the script text still to come after the list. A list of many
// events is hundreds of megabytes, and growing the text step by step costs as much again as
// writing it, so room is made once: a record's text is at least as long as its values, and the
// margin takes the few escapes that values hold (more only make the text grow as usual).
void writeEventsDeclaration(LineWriter& js, const CStringArray& records, char16_t separator, std::size_t following)
{
    const int count = records.GetSize();
    std::size_t values = 0;
    for (int i = 0; i < count; ++i)
        values += static_cast<std::size_t>(records[i].GetLength());
    const std::size_t length = kEventsOpen.size() + kEventsClose.size() + following +
                               static_cast<std::size_t>(count) * kObjectTextLength + values + values / 16;

    CString& text = js.text();
    text.Preallocate(text.GetLength() + static_cast<int>(length));
    text += kEventsOpen;
    const RecordScanner scanner(separator);
    for (int i = 0; i < count; ++i)
        writeEventObject(text, scanner.Scan(records[i].view()), i == count - 1);
    text += kEventsClose;
}

// The lines of a local CSV file become the list as they are read, so that they are never held
// apart from the text. Room is made once, from the file's size: a line's text is its values
// (a character at most per byte) and the object around them, which a line of ordinary length
// outweighs; a file of very short lines only makes the text grow as usual.
void writeCsvEventsDeclaration(LineWriter& js, const CString& fileName, char16_t separator, std::size_t following)
{
    CString& text = js.text();
    struct stat st {};
    if (::stat(fileName.ToUtf8().c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        const std::size_t room = kEventsOpen.size() + kEventsClose.size() + following +
                                 3 * static_cast<std::size_t>(st.st_size);
        const std::size_t limit = static_cast<std::size_t>(std::numeric_limits<int>::max()) - text.GetLength();
        text.Preallocate(text.GetLength() + static_cast<int>(std::min(room, limit)));
    }
    text += kEventsOpen;
    const RecordScanner scanner(separator);
    bool first = true;
    ReadCsvFileLines(fileName, [&](std::u16string_view line, int) {
        if (!first)
            text += kObjectEnd;
        first = false;
        writeEventObjectBody(text, scanner.Scan(line));
    });
    if (!first)
        text += kLastObjectEnd;
    text += kEventsClose;
}

void writeLocalEventsDeclaration(LineWriter& js, const CBrindleExtension& s, std::size_t following)
{
    // The local file is read afresh at every call. A file that cannot be read gives no records;
    // a database error has been shown to the author by the reader.
    if (s.m_nDataSource == kSourceCsvLocal) {
        const char16_t separator = s.m_strSeparator.IsEmpty() ? u',' : s.m_strSeparator.GetAt(0);
        writeCsvEventsDeclaration(js, s.m_strFileName, separator, following);
        return;
    }
    // Each value of a row keeps its own field, so a ';' inside a value moves nothing.
    std::vector<AccessRow> rows;
    ReadAccessRows(s.m_strFileName, s.m_strTable, rows);
    CString& text = js.text();
    text += kEventsOpen;
    for (std::size_t i = 0; i < rows.size(); ++i)
        writeEventObject(text, accessRowFields(rows[i]), i + 1 == rows.size());
    text += kEventsClose;
}

void writeEventsSource(LineWriter& js, const CBrindleExtension& s, std::size_t following)
{
    switch (s.m_nDataSource) {
    case kSourceNone:
        writeEventsDeclaration(js, s.m_arrEvents, kInternalSeparator, following);
        return;
    case kSourceCsvLocal:
    case kSourceAccessLocal:
        writeLocalEventsDeclaration(js, s, following);
        return;
    case kSourceCsvOnline:
        js.append(GenerateCsvLoader(s));
        return;
    case kSourceMySqlOnline:
        js.append(GenerateMySqlLoader(s));
        return;
    case kSourceJsonOnline:
        js.append(GenerateJsonLoader(s));
        return;
    default:
        // Only a damaged project holds another value: an empty list, so the script still runs.
        writeEventsDeclaration(js, CStringArray(), kInternalSeparator, following);
        return;
    }
}

}  // namespace

CString GenerateEventsDeclaration(const CStringArray& records, char16_t separator)
{
    LineWriter js;
    writeEventsDeclaration(js, records, separator, 0);
    return js.take();
}

CString GenerateHeaderHtml(const CBrindleExtension& s)
{
    // The fixed part after the events is written first, so the events' text can be sized with it.
    LineWriter rest;
    const bool ownMonthNames = !s.m_strMonthNames.IsEmpty();
    if (ownMonthNames)
        rest.line(monthNamesLine(s.m_strMonthNames));
    for (const char16_t* text : kHelpers)
        rest.line(text);
    for (const char16_t* text : kLoopHead)
        rest.line(text);
    rest.line(ownMonthNames ? kMonthFromNames : kMonthFromLocale);
    for (const char16_t* text : kLoopBody)
        rest.line(text);
    const CString tail = rest.take();

    LineWriter js;
    js.line(u"<SCRIPT type=\"text/javascript\">");
    js.line(u"document.addEventListener('DOMContentLoaded', function(event)");
    js.line(u"{");
    writeEventsSource(js, s, static_cast<std::size_t>(tail.GetLength()));
    js.append(tail);
    return js.take();
}
