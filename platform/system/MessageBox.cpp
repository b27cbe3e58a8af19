/*
 * Routes message boxes to an installed handler, or to stderr when there is none. The fallback
 * prints the text and answers at once from the button type, so callers never wait for input.
 */
#include "platform/system/MessageBox.h"

#include "platform/base/CString.h"

#include <cstdio>
#include <utility>

namespace {

MessageBoxHandler& currentHandler()
{
    static MessageBoxHandler handler;
    return handler;
}

int showOnStderr(LPCWSTR text, UINT type)
{
    // The icon is a number, not a set of flags: 0x30 contains the bits of 0x10, so it is compared
    // whole. Type 0x34 prints "warning: " and answers IDYES.
    const UINT icon = type & MB_ICONMASK;
    const char* prefix = icon == MB_ICONHAND ? "error: "
                       : icon == MB_ICONEXCLAMATION ? "warning: "
                       : "";
    const std::string utf8 = CString(text).ToUtf8();
    std::fprintf(stderr, "%s%s\n", prefix, utf8.c_str());
    std::fflush(stderr);
    return DefaultMessageBoxResult(type);
}

}  // namespace

int DefaultMessageBoxResult(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
    }
}

int AfxMessageBox(LPCWSTR text, UINT type, UINT /*helpId*/)
{
    // A copy, so that a handler may replace itself while it runs.
    const MessageBoxHandler handler = currentHandler();
    if (handler)
        return handler(text ? text : u"", type);
    return showOnStderr(text ? text : u"", type);
}

MessageBoxHandler AfxSetMessageBoxHandler(MessageBoxHandler handler)
{
    // Returning the old handler lets a caller put it back later.
    return std::exchange(currentHandler(), std::move(handler));
}
