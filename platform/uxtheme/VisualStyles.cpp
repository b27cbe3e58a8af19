// The visual-style library: theme handles for window-class lists and the drawing of their parts
// with the application's Qt style. Only the parts that programs of this platform ask for are drawn;
// other parts leave the device context untouched.

#include "platform/uxtheme/UxTheme.h"

#include "platform/base/CString.h"
#include "platform/ui/CDC.h"
#include "platform/ui/Gdi.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Theme {
    std::u16string className;  // upper case
};

// Every open handle, so that a handle closed twice or never closed does no harm: what is left
// goes with the library.
std::vector<std::unique_ptr<Theme>>& OpenThemes()
{
    static std::vector<std::unique_ptr<Theme>> themes;
    return themes;
}

// Handles handed out since the library was loaded; a closed handle's address may come back.
int g_themesOpened = 0;

std::u16string Upper(std::u16string_view text)
{
    std::u16string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; });
    return result;
}

// The first class of a semicolon-separated list that the library has a theme for.
std::u16string FirstKnownClass(std::u16string_view classList)
{
    static constexpr std::u16string_view known[] = {u"COMBOBOX", u"BUTTON", u"SCROLLBAR"};
    while (!classList.empty()) {
        const std::size_t end = std::min(classList.find(u';'), classList.size());
        std::u16string name = Upper(classList.substr(0, end));
        name.erase(0, name.find_first_not_of(u' '));
        name.erase(name.find_last_not_of(u' ') + 1);
        if (std::find(std::begin(known), std::end(known), name) != std::end(known))
            return name;
        classList.remove_prefix(std::min(end + 1, classList.size()));
    }
    return {};
}

// The drop-down button of a combo box in the style's look: a bevelled panel with a down arrow.
QImage DrawDropDownButton(int width, int height, int state)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QStyle* style = QApplication::style();
    image.fill(QApplication::palette().color(QPalette::Button));
    QPainter painter(&image);
    QStyleOptionButton option;
    option.rect = QRect(0, 0, width, height);
    option.palette = QApplication::palette();
    option.state = QStyle::State_Raised;
    if (state != CBXS_DISABLED)
        option.state |= QStyle::State_Enabled;
    if (state == CBXS_PRESSED)
        option.state = (option.state & ~QStyle::State_Raised) | QStyle::State_Sunken | QStyle::State_On;
    if (state == CBXS_HOT)
        option.state |= QStyle::State_MouseOver;
    style->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter);
    QStyleOption arrow = option;
    const int side = std::max(4, std::min(width, height) / 2);
    arrow.rect = QRect((width - side) / 2, (height - side) / 2, side, side);
    if (state == CBXS_PRESSED)
        arrow.rect.translate(1, 1);
    style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter);
    painter.end();
    return image;
}

// Copies image onto dc at rect, clipped to clip, through the framework's own bitmap functions.
bool Blit(HDC dc, const QImage& image, const RECT& rect, const RECT* clip)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP"))
        return false;
    HBITMAP bitmap = CreateBitmapFromBmp(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (!bitmap)
        return false;
    CDC* target = CDC::FromHandle(dc);
    HDC memory = CreateCompatibleDC(dc);
    CDC* source = CDC::FromHandle(memory);
    bool drawn = false;
    if (target && source) {
        HGDIOBJ previous = source->SelectObject(static_cast<HGDIOBJ>(bitmap));
        const int saved = target->SaveDC();
        if (clip)
            target->IntersectClipRect(clip);
        drawn = target->BitBlt(rect.left, rect.top, image.width(), image.height(), source, 0, 0, SRCCOPY);
        target->RestoreDC(saved);
        source->SelectObject(previous);
    }
    if (memory)
        DeleteDC(memory);
    DeleteObject(bitmap);
    return drawn;
}

}  // namespace

extern "C" {

// Visual styles are on whenever the program runs a Qt application, whose style draws the parts.
BOOL IsAppThemed()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr ? TRUE : FALSE;
}

HTHEME OpenThemeData(HWND, LPCWSTR classList)
{
    if (!classList)
        return nullptr;
    std::u16string name = FirstKnownClass(classList);
    if (name.empty())
        return nullptr;
    auto& themes = OpenThemes();
    themes.push_back(std::make_unique<Theme>(Theme{std::move(name)}));
    ++g_themesOpened;
    return reinterpret_cast<HTHEME>(themes.back().get());
}

HRESULT CloseThemeData(HTHEME theme)
{
    auto& themes = OpenThemes();
    const auto found = std::find_if(themes.begin(), themes.end(),
                                    [theme](const auto& t) { return reinterpret_cast<HTHEME>(t.get()) == theme; });
    if (found == themes.end())
        return E_HANDLE;
    themes.erase(found);
    return S_OK;
}

HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state,
                            const RECT* rect, const RECT* clip)
{
    auto& themes = OpenThemes();
    const auto found = std::find_if(themes.begin(), themes.end(),
                                    [theme](const auto& t) { return reinterpret_cast<HTHEME>(t.get()) == theme; });
    if (found == themes.end() || !dc || !rect)
        return E_HANDLE;
    const Theme* data = found->get();
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;
    if (width <= 0 || height <= 0 || !IsAppThemed())
        return S_OK;
    if (data->className == u"COMBOBOX" && part == CP_DROPDOWNBUTTON)
        Blit(dc, DrawDropDownButton(width, height, state), *rect, clip);
    return S_OK;
}

int GetOpenThemeCount() { return static_cast<int>(OpenThemes().size()); }

int GetOpenedThemeTotal() { return g_themesOpened; }

}  // extern "C"
