#include "editor/HelpDocument.h"

#include "platform/system/MessageBox.h"
#include "platform/system/ModuleLoader.h"
#include "platform/system/Shell.h"
#include "platform/ui/WindowStyles.h"

#include <array>
#include <cstdint>
#include <cwctype>

namespace {

// Longest first, so that a name ending in ".brx64" never becomes ".pdf64".
constexpr std::array<std::u16string_view, 3> kModuleSuffixes = {u".brx64", u".brx", u".ubrx"};

bool endsWithIgnoringCase(std::u16string_view text, std::u16string_view suffix)
{
    if (text.size() < suffix.size()) return false;
    const std::u16string_view tail = text.substr(text.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        if (std::towlower(tail[i]) != std::towlower(suffix[i])) return false;
    }
    return true;
}

// The file name part: what follows the last separator of either kind.
std::size_t fileNameStart(std::u16string_view path)
{
    const std::size_t separator = path.find_last_of(u"/\\");
    return separator == std::u16string_view::npos ? 0 : separator + 1;
}

}  // namespace

CString HelpDocumentPath(const CString& modulePath)
{
    const std::u16string_view path = modulePath.view();
    const std::u16string_view name = path.substr(fileNameStart(path));
    for (const std::u16string_view suffix : kModuleSuffixes) {
        // A bare ".ubrx" has no name to give the document.
        if (name.size() > suffix.size() && endsWithIgnoringCase(name, suffix)) {
            CString help(path.substr(0, path.size() - suffix.size()));
            help += u".pdf";
            return help;
        }
    }
    return CString();
}

void OpenHelpDocument()
{
    const HMODULE module = AfxGetModuleHandleFromAddress(reinterpret_cast<const void*>(&OpenHelpDocument));
    const CString help = HelpDocumentPath(AfxGetModuleFileName(module));
    if (help.IsEmpty()) return;
    const auto result = reinterpret_cast<std::intptr_t>(ShellExecuteW(nullptr, u"open", help, nullptr, nullptr, SW_SHOWNORMAL));
    if (result > 32) return;
    // Help that does nothing visible leaves the author guessing; the path lets them open the
    // guide themselves.
    CString message;
    if (result == SE_ERR_FNF || result == SE_ERR_PNF)
        message.Format(u"The guide cannot be shown: there is no file\n%s", help.GetString());
    else
        message.Format(u"No program is set up to open PDF files, so the guide cannot be shown.\n\n"
                       u"The guide is the file\n%s",
                       help.GetString());
    AfxMessageBox(message, MB_OK | MB_ICONINFORMATION);
}
