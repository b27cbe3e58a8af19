#include "output/ScriptGenerator.h"

#include "core/BrindleExtension.h"
#include "output/EventRecord.h"
#include "output/LineWriter.h"
#include "output/ServerLoaders.h"
#include "output/TextEscaping.h"
#include "sources/AccessDatabase.h"
#include "sources/CsvFileReader.h"

namespace {

constexpr char16_t kInternalSeparator = u'|';

// Values reach the rows through innerHTML, so the loop writes them as text. escapeHtml turns a
// value into HTML text: null and undefined become nothing, and a CR becomes a reference, which the
// HTML parser would otherwise turn into a LF. A link is made only for http, https, mailto or a
// relative address; the scheme test ignores the blanks and control characters that browsers drop
// from an address, so "java\tscript:" is caught as well.
constexpr const char16_t* kHelpers[] = {
    u"   function escapeHtml(value)",
    u"   {",
    u"      if (value === null || value === undefined)",
    u"      {",
    u"         return '';",
    u"      }",
    u"      return String(value).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')"
    u".replace(/\"/g, '&quot;').replace(/'/g, '&#39;').replace(/\\r/g, '&#13;');",
    u"   }",
    u"   function isSafeUrl(url)",
    u"   {",
    u"      var scheme = /^([a-z][a-z0-9+.-]*):/i.exec(String(url).replace(/[\\u0000-\\u0020\\u007f]/g, ''));",
    u"      return !scheme || /^(https?|mailto)$/i.test(scheme[1]);",
    u"   }",
};

constexpr const char16_t* kLoopHead[] = {
    u"   var html = '';",
    u"   for (var i = 0; i < events.length; i++)",
    u"   {",
    u"      var event = events[i];",
    u"      var dateTime = new Date(event.date + 'T00:00:00');",
};

constexpr const char16_t* kMonthFromNames = u"      var month = monthNames[dateTime.getMonth()];";
constexpr const char16_t* kMonthFromLocale =
    u"      var month = dateTime.toLocaleString('default', { month: 'short' }).toUpperCase();";

constexpr const char16_t* kLoopBody[] = {
    u"      var day = dateTime.getDate();",
    u"      var time = event.starttime;",
    u"      if (event.endtime)",
    u"      {",
    u"         time += ' - ';",
    u"         time += event.endtime;",
    u"      }",
    u"      html += '<div class=\"row row-striped\">';",
    u"      html += '<div class=\"col-1\">';",
    u"      html += '<div class=\"day\"><span class=\"badge\"';",
    u"      if (event.color)",
    u"      {",
    u"         html += ' style=\"background-color:' + escapeHtml(event.color) + '\"';",
    u"      }",
    u"      html += '>' + escapeHtml(day) + '</span></div>';",
    u"      html += '<div class=\"month\">' + escapeHtml(month) + '</div>';",
    u"      html += '</div>';",
    u"      html += '<div class=\"col-2\">';",
    u"      if (event.url && isSafeUrl(event.url))",
    u"      {",
    u"         html += '<div class=\"title\"><a href=\"' + escapeHtml(event.url) + '\">' + escapeHtml(event.title) + "
    u"'</a></div>';",
    u"      }",
    u"      else",
    u"      {",
    u"         html += '<div class=\"title\">' + escapeHtml(event.title) + '</div>';",
    u"      }",
    u"      html += '<ul class=\"list-inline\">';",
    u"      html += '<li class=\"list-inline-item\"><span class=\"icon-calendar-o\"></span> ' + "
    u"escapeHtml(dateTime.toLocaleDateString()) + '</li>';",
    u"      html += '<li class=\"list-inline-item\"><span class=\"icon-clock-o\"></span> ' + escapeHtml(time) + "
    u"'</li>';",
    u"      html += '</ul>';",
    u"      html += '<p>' + escapeHtml(event.description) + '</p>';",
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

// One line "<key>'<value>'<tail>", the value escaped straight into the text.
void writeProperty(LineWriter& js, const char16_t* key, std::u16string_view value, const char16_t* tail)
{
    CString& text = js.text();
    text += key;
    text += u'\'';
    AppendEscapedJavaScriptString(value, text);
    text += u'\'';
    js.line(tail);
}

void writeEventObject(LineWriter& js, const EventFields& fields, bool last)
{
    js.line(u"   {");
    writeProperty(js, u"      title: ", fields[kFieldTitle], u",");
    writeProperty(js, u"      description: ", fields[kFieldDescription], u",");
    writeProperty(js, u"      date: ", fields[kFieldDate], u",");
    writeProperty(js, u"      starttime: ", fields[kFieldStartTime], u",");
    writeProperty(js, u"      endtime: ", fields[kFieldEndTime], u",");
    writeProperty(js, u"      color: ", fields[kFieldColor], u",");
    writeProperty(js, u"      url: ", fields[kFieldUrl], u"");
    js.line(last ? u"   }" : u"   },");
}

void writeEventObject(LineWriter& js, const CString& record, char16_t separator, bool last)
{
    writeEventObject(js, SplitEventRecord(record, separator), last);
}

// The values of a table row in the positions of a record's fields, each up to its first NUL as a
// record's text would be; missing ones empty, later ones ignored.
EventFields accessRowFields(const AccessRow& row)
{
    EventFields fields;
    for (std::size_t k = 0; k < fields.size() && k < row.size(); ++k) {
        const std::u16string_view value = row[k].view();
        fields[k] = value.substr(0, value.find(u'\0'));
    }
    return fields;
}

// "   var monthNames = [...];": the comma-separated names, trimmed; an empty name is left out, but
// every name after the first is written with its leading comma, so positions match month numbers
// as long as no name is empty.
CString monthNamesLine(const CString& names)
{
    CString text = u"   var monthNames = [";
    for (int k = 0;; ++k) {
        bool present = false;
        CString name = ExtractField(names, k, u',', present);
        if (!present)
            break;
        name.Trim();
        if (name.IsEmpty())
            continue;
        if (k > 0)
            text += u",";
        text += literal(name);
    }
    text += u"];";
    return text;
}

void writeEventsDeclaration(LineWriter& js, const CStringArray& records, char16_t separator)
{
    js.line(u"   var events = [");
    const int count = records.GetSize();
    for (int i = 0; i < count; ++i)
        writeEventObject(js, records[i], separator, i == count - 1);
    js.line(u"   ];");
}

void writeLocalEventsDeclaration(LineWriter& js, const CBrindleExtension& s)
{
    // The local file is read afresh at every call. A file that cannot be read gives no records;
    // a database error has been shown to the author by the reader.
    CStringArray records;
    if (s.m_nDataSource == kSourceCsvLocal) {
        const char16_t separator = s.m_strSeparator.IsEmpty() ? u',' : s.m_strSeparator.GetAt(0);
        ReadCsvFile(s.m_strFileName, records);
        writeEventsDeclaration(js, records, separator);
        return;
    }
    // Each value of a row keeps its own field, so a ';' inside a value moves nothing.
    std::vector<AccessRow> rows;
    ReadAccessRows(s.m_strFileName, s.m_strTable, rows);
    js.line(u"   var events = [");
    for (std::size_t i = 0; i < rows.size(); ++i)
        writeEventObject(js, accessRowFields(rows[i]), i + 1 == rows.size());
    js.line(u"   ];");
}

void writeEventsSource(LineWriter& js, const CBrindleExtension& s)
{
    switch (s.m_nDataSource) {
    case kSourceNone:
        writeEventsDeclaration(js, s.m_arrEvents, kInternalSeparator);
        return;
    case kSourceCsvLocal:
    case kSourceAccessLocal:
        writeLocalEventsDeclaration(js, s);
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
        // Only a damaged project holds another value: no declaration, the rest as usual.
        return;
    }
}

}  // namespace

CString GenerateEventsDeclaration(const CStringArray& records, char16_t separator)
{
    LineWriter js;
    writeEventsDeclaration(js, records, separator);
    return js.take();
}

CString GenerateHeaderHtml(const CBrindleExtension& s)
{
    LineWriter js;
    js.line(u"<SCRIPT type=\"text/javascript\">");
    js.line(u"document.addEventListener('DOMContentLoaded', function(event)");
    js.line(u"{");
    writeEventsSource(js, s);

    const bool ownMonthNames = !s.m_strMonthNames.IsEmpty();
    if (ownMonthNames)
        js.line(monthNamesLine(s.m_strMonthNames));

    for (const char16_t* text : kHelpers)
        js.line(text);
    for (const char16_t* text : kLoopHead)
        js.line(text);
    js.line(ownMonthNames ? kMonthFromNames : kMonthFromLocale);
    for (const char16_t* text : kLoopBody)
        js.line(text);
    return js.take();
}
