// docket-page-writer: publishes one event-list object into a page, the way the host does, for the
// browser and PHP tests.
//
//   docket-page-writer PAGE [m_name=value ...] [--events FILE]
//
// Settings are named by their member names. FILE holds the internal event records in UTF-8,
// separated by NUL bytes, so that a record can carry any other character. The page holds the
// stylesheet and the script block in its head and the object's container in its body, with the
// element id "docket1"; name it .php for the online sources.

#include "core/BrindleExtension.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <string>

namespace {

using Setter = std::function<void(CBrindleExtension&, const CString&)>;

Setter text(CString CBrindleExtension::*member)
{
    return [member](CBrindleExtension& object, const CString& value) { object.*member = value; };
}

Setter number(int CBrindleExtension::*member)
{
    return [member](CBrindleExtension& object, const CString& value) {
        object.*member = std::stoi(value.ToUtf8());
    };
}

Setter color(COLORREF CBrindleExtension::*member)
{
    return [member](CBrindleExtension& object, const CString& value) {
        object.*member = static_cast<COLORREF>(std::stoul(value.ToUtf8(), nullptr, 0));
    };
}

const std::map<std::string, Setter>& setters()
{
    static const std::map<std::string, Setter> table = {
        {"m_nDataSource", number(&CBrindleExtension::m_nDataSource)},
        {"m_strFileName", text(&CBrindleExtension::m_strFileName)},
        {"m_strTable", text(&CBrindleExtension::m_strTable)},
        {"m_strUrl", text(&CBrindleExtension::m_strUrl)},
        {"m_strSeparator", text(&CBrindleExtension::m_strSeparator)},
        {"m_strMySqlServer", text(&CBrindleExtension::m_strMySqlServer)},
        {"m_strMySqlDatabase", text(&CBrindleExtension::m_strMySqlDatabase)},
        {"m_strMySqlUsername", text(&CBrindleExtension::m_strMySqlUsername)},
        {"m_strMySqlPassword", text(&CBrindleExtension::m_strMySqlPassword)},
        {"m_strMySqlTable", text(&CBrindleExtension::m_strMySqlTable)},
        {"m_strMySqlFilter", text(&CBrindleExtension::m_strMySqlFilter)},
        {"m_strMonthNames", text(&CBrindleExtension::m_strMonthNames)},
        {"m_strFontFamily", text(&CBrindleExtension::m_strFontFamily)},
        {"m_nBreakpoint", number(&CBrindleExtension::m_nBreakpoint)},
        {"m_nDateColumnWidth", number(&CBrindleExtension::m_nDateColumnWidth)},
        {"m_crText", color(&CBrindleExtension::m_crText)},
    };
    return table;
}

bool readEvents(const char* path, CStringArray& events)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    events.RemoveAll();
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\0', start);
        if (end == std::string::npos)
            end = content.size();
        events.Add(CString::FromUtf8(std::string_view(content).substr(start, end - start)));
        start = end + 1;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: docket-page-writer PAGE [m_name=value ...] [--events FILE]\n";
        return 2;
    }
    CBrindleExtension object;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--events" && i + 1 < argc) {
            if (!readEvents(argv[++i], object.m_arrEvents)) {
                std::cerr << "cannot read " << argv[i] << "\n";
                return 1;
            }
            continue;
        }
        const std::size_t eq = arg.find('=');
        const auto setter = eq == std::string::npos ? setters().end() : setters().find(arg.substr(0, eq));
        if (setter == setters().end()) {
            std::cerr << "unknown setting: " << arg << "\n";
            return 2;
        }
        setter->second(object, CString::FromUtf8(arg.substr(eq + 1)));
    }

    CString page = u"<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>Docket</title>\r\n<style>\r\n";
    page += object.GetCSS();
    page += u"</style>\r\n";
    page += object.GetHeaderHtml();
    page += u"</head>\r\n<body>\r\n";
    page += object.GetHtml(u"");
    page += u"</body>\r\n</html>\r\n";
    page.Replace(u"$ID$", u"docket1");

    std::ofstream out(argv[1], std::ios::binary);
    const std::string bytes = page.ToUtf8();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::cerr << "cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
