// System colours and metrics with their classic values, scaled with the screen's resolution.

#include "platform/ui/SystemMetrics.h"

#include "platform/ui/GdiState.h"
#include "platform/ui/QtBridge.h"

#include <QGuiApplication>
#include <QScreen>

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

// Zero means that nothing is forced and the usual lookup applies; the setters turn negative values
// into zero.
int g_forcedDpi = 0;
int g_forcedBits = 0;

constexpr COLORREF rgb(int r, int g, int b)
{
    return RGB(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b));
}

// The classic (Windows Standard) colour scheme, indexed by COLOR_*.
constexpr std::array<COLORREF, 31> kSysColors = {
    rgb(212, 208, 200),  // COLOR_SCROLLBAR
    rgb(58, 110, 165),   // COLOR_BACKGROUND
    rgb(10, 36, 106),    // COLOR_ACTIVECAPTION
    rgb(128, 128, 128),  // COLOR_INACTIVECAPTION
    rgb(212, 208, 200),  // COLOR_MENU
    rgb(255, 255, 255),  // COLOR_WINDOW
    rgb(0, 0, 0),        // COLOR_WINDOWFRAME
    rgb(0, 0, 0),        // COLOR_MENUTEXT
    rgb(0, 0, 0),        // COLOR_WINDOWTEXT
    rgb(255, 255, 255),  // COLOR_CAPTIONTEXT
    rgb(212, 208, 200),  // COLOR_ACTIVEBORDER
    rgb(212, 208, 200),  // COLOR_INACTIVEBORDER
    rgb(128, 128, 128),  // COLOR_APPWORKSPACE
    rgb(10, 36, 106),    // COLOR_HIGHLIGHT
    rgb(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    rgb(212, 208, 200),  // COLOR_BTNFACE
    rgb(128, 128, 128),  // COLOR_BTNSHADOW
    rgb(128, 128, 128),  // COLOR_GRAYTEXT
    rgb(0, 0, 0),        // COLOR_BTNTEXT
    rgb(212, 208, 200),  // COLOR_INACTIVECAPTIONTEXT
    rgb(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    rgb(64, 64, 64),     // COLOR_3DDKSHADOW
    rgb(212, 208, 200),  // COLOR_3DLIGHT
    rgb(0, 0, 0),        // COLOR_INFOTEXT
    rgb(255, 255, 225),  // COLOR_INFOBK
    rgb(181, 181, 181),  // 25, unused
    rgb(0, 0, 128),      // COLOR_HOTLIGHT
    rgb(166, 202, 240),  // COLOR_GRADIENTACTIVECAPTION
    rgb(192, 192, 192),  // COLOR_GRADIENTINACTIVECAPTION
    rgb(49, 106, 197),   // COLOR_MENUHILIGHT
    rgb(212, 208, 200),  // COLOR_MENUBAR
};

QSize screenSize()
{
    // A screen can't be asked without an application object, so a mere query for the screen size
    // may create one.
    QtBridge::EnsureApplication();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->geometry().size();
    return {1024, 768};
}

// Metrics at 96 dots per inch; 0 marks an index without a fixed value.
int classicMetric(int index)
{
    switch (index) {
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVTHUMB: case SM_CXHTHUMB:
    case SM_CYVSCROLL: case SM_CXHSCROLL: return 17;
    case SM_CYCAPTION: case SM_CYMENU: return 19;
    case SM_CXBORDER: case SM_CYBORDER: case SM_CXFOCUSBORDER: case SM_CYFOCUSBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_CXFRAME: case SM_CYFRAME: case SM_CXDOUBLECLK: case SM_CYDOUBLECLK:
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 13;
    // Unknown indexes end up here, and zero stays zero after scaling.
    default: return 0;
    }
}

}  // namespace

// Computes a * b / c rounded to the nearest integer, with the product in 64 bits so that it can't
// overflow before the division. MulDiv(7, 1, 2) gives (7 + 1) / 2 = 4, and MulDiv(-7, 1, 2) gives
// -4.
int MulDiv(int a, int b, int c)
{
    // A result of -1 can also be a genuine quotient, as in MulDiv(-1, 1, 1), so callers can't tell
    // the two apart by the value.
    if (c == 0)
        return -1;
    std::int64_t product = static_cast<std::int64_t>(a) * b;
    std::int64_t divisor = c;
    // Moves the sign into the product, since the rounding below adds half of a positive divisor.
    if (divisor < 0) {
        product = -product;
        divisor = -divisor;
    }
    // Halves round away from zero.
    const std::int64_t quotient = product >= 0 ? (product + divisor / 2) / divisor
                                               : -((-product + divisor / 2) / divisor);
    return static_cast<int>(quotient);
}

// Tries the forced value, then the environment, then Qt's primary screen, and settles for 96.
// Nothing is cached, so the answer may change between calls, for instance once a Qt application
// exists.
int AfxGetScreenDpi()
{
    if (g_forcedDpi > 0)
        return g_forcedDpi;
    if (const char* env = std::getenv("DOCKET_DPI")) {
        // atoi gives 0 for text that is not a number, which the range test rejects, so a bad
        // setting falls through to the screen.
        const int dpi = std::atoi(env);
        if (dpi >= 24 && dpi <= 960)
            return dpi;
    }
    // Unlike screenSize, this does not create an application; without a GUI one the screen is not
    // asked.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const int dpi = static_cast<int>(screen->logicalDotsPerInch() + 0.5);
            if (dpi > 0)
                return dpi;
        }
    }
    return 96;
}

void AfxSetScreenDpi(int dpi)
{
    g_forcedDpi = dpi > 0 ? dpi : 0;
}

int AfxGetScreenBitsPerPixel()
{
    return g_forcedBits > 0 ? g_forcedBits : 32;
}

void AfxSetScreenBitsPerPixel(int bits)
{
    g_forcedBits = bits > 0 ? bits : 0;
}

int AfxScaleForDpi(int value96)
{
    // Multiplies before dividing to keep the precision, and drops the fraction: at 120 dpi, 17
    // becomes 2040 / 96 = 21.
    return static_cast<int>(static_cast<std::int64_t>(value96) * AfxGetScreenDpi() / 96);
}

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN: case SM_CXFULLSCREEN: case SM_CXVIRTUALSCREEN: return screenSize().width();
    case SM_CYSCREEN: case SM_CYVIRTUALSCREEN: return screenSize().height();
    // Leaves out one caption bar, the same 19 that classicMetric gives for SM_CYCAPTION: a screen
    // 768 high at 96 dpi gives 749.
    case SM_CYFULLSCREEN: return screenSize().height() - AfxScaleForDpi(19);
    case SM_CMONITORS: return 1;
    // Caught before the default so that these lines stay one pixel wide; scaled, they would be 2
    // at 192 dpi.
    case SM_CXBORDER: case SM_CYBORDER: case SM_CXFOCUSBORDER: case SM_CYFOCUSBORDER: return 1;
    default: return AfxScaleForDpi(classicMetric(index));
    }
}

COLORREF GetSysColor(int index)
{
    // A bad index yields 0, which is also black, so the result doesn't reveal the error.
    if (index < 0 || index >= static_cast<int>(kSysColors.size()))
        return 0;
    return kSysColors[static_cast<std::size_t>(index)];
}

HBRUSH GetSysColorBrush(int index)
{
    // One brush for each colour index, made on first request. Later calls return the same handle,
    // so callers share it and don't own it.
    static std::array<HBRUSH, kSysColors.size()> brushes{};
    if (index < 0 || index >= static_cast<int>(kSysColors.size()))
        return nullptr;
    HBRUSH& brush = brushes[static_cast<std::size_t>(index)];
    if (!brush) {
        brush = CreateSolidBrush(GetSysColor(index));
        brush->stock = true;
    }
    return brush;
}

// Answers just two queries, the icon title font and the non-client metrics, and returns FALSE for
// any other action. It changes no settings, and the last argument is ignored.
BOOL SystemParametersInfo(UINT action, UINT param, void* data, UINT)
{
    if (!data)
        return FALSE;
    if (action == SPI_GETICONTITLELOGFONT) {
        // A size of zero counts as not given. A larger buffer is accepted, but only the first
        // sizeof(LOGFONTW) bytes are written.
        if (param != 0 && param < sizeof(LOGFONTW))
            return FALSE;
        LOGFONTW font = Gdi::DefaultGuiLogFont();
        std::memcpy(data, &font, sizeof font);
        return TRUE;
    }
    if (action != SPI_GETNONCLIENTMETRICS)
        return FALSE;
    auto* metrics = static_cast<NONCLIENTMETRICSW*>(data);
    // The caller must set cbSize before the call, and it has to match exactly; on a mismatch the
    // structure is left untouched.
    if (metrics->cbSize != sizeof(NONCLIENTMETRICSW) || (param != 0 && param != sizeof(NONCLIENTMETRICSW)))
        return FALSE;
    NONCLIENTMETRICSW filled;
    filled.iBorderWidth = 1;
    filled.iScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
    filled.iScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
    filled.iCaptionWidth = GetSystemMetrics(SM_CXSIZE);
    filled.iCaptionHeight = GetSystemMetrics(SM_CYSIZE);
    filled.iSmCaptionWidth = AfxScaleForDpi(12);
    filled.iSmCaptionHeight = AfxScaleForDpi(15);
    filled.iMenuWidth = GetSystemMetrics(SM_CXSIZE);
    filled.iMenuHeight = GetSystemMetrics(SM_CYMENU);
    LOGFONTW base = Gdi::DefaultGuiLogFont();
    filled.lfMenuFont = filled.lfStatusFont = filled.lfMessageFont = filled.lfSmCaptionFont = base;
    // Must follow the line above: the four other fonts have already copied the normal weight, and
    // only the caption font becomes bold.
    base.lfWeight = FW_BOLD;
    filled.lfCaptionFont = base;
    *metrics = filled;
    return TRUE;
}
