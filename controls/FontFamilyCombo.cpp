/*
 * Fills a combo box with font families and draws each name in its own face. Binding the control
 * triggers FillFontList, whose enumeration callback hands each font that passes the filter to
 * AddFamily. The description stored there as item data is what GetFontOf returns and DrawItem
 * previews with. OnDestroy frees these copies while the list can still be read.
 */
#include "controls/FontFamilyCombo.h"

#include "controls/FontFamilyFilter.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/CFont.h"
#include "platform/ui/FontEnumeration.h"
#include "platform/ui/SystemMetrics.h"

#include <memory>

namespace {

constexpr int kItemHeight = 14;
// Entries are previewed at 9 points on the screen.
constexpr int kPreviewTenthsOfPoint = 90;

// The combo box reports a failed item-data lookup as CB_ERR.
bool IsItemData(void* data) { return data && data != reinterpret_cast<void*>(static_cast<std::intptr_t>(CB_ERR)); }

}  // namespace

BEGIN_MESSAGE_MAP(CFontFamilyCombo, CComboBox)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CFontFamilyCombo::~CFontFamilyCombo() = default;

void CFontFamilyCombo::PreSubclassWindow()
{
    FillFontList();
    CComboBox::PreSubclassWindow();
}

void CFontFamilyCombo::FillFontList()
{
    CDC* dc = GetDC();
    // A null face name enumerates one font per family. The callback captures nothing, so this
    // object travels in LPARAM; returning 1 continues the enumeration.
    EnumFontsW(
        dc ? dc->GetSafeHdc() : nullptr, nullptr,
        [](const LOGFONTW* font, const TEXTMETRICW*, DWORD fontType, LPARAM data) {
            if (font && IsListedFontFamily(*font, fontType))
                reinterpret_cast<CFontFamilyCombo*>(data)->AddFamily(*font);
            return 1;
        },
        reinterpret_cast<LPARAM>(this));
    if (dc)
        ReleaseDC(dc);
}

void CFontFamilyCombo::AddFamily(const LOGFONTW& font)
{
    // AddString returns where the entry landed, which in a sorted list need not be the end.
    const int index = AddString(font.lfFaceName);
    if (index < 0)
        return;
    // The enumerated description is valid only during the callback, hence the copy. If attaching
    // it fails, the unique_ptr frees it.
    auto copy = std::make_unique<LOGFONTW>(font);
    if (SetItemDataPtr(index, copy.get()) != CB_ERR)
        copy.release();  // the entry owns it now; OnDestroy frees it
}

const LOGFONTW* CFontFamilyCombo::GetFontOf(int index) const
{
    void* data = GetItemDataPtr(index);
    return IsItemData(data) ? static_cast<const LOGFONTW*>(data) : nullptr;
}

void CFontFamilyCombo::OnDestroy()
{
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        void* data = GetItemDataPtr(i);
        if (!IsItemData(data))
            continue;
        delete static_cast<LOGFONTW*>(data);
        // Clearing the slot keeps GetFontOf from returning freed memory.
        SetItemDataPtr(i, nullptr);
    }
    CComboBox::OnDestroy();
}

void CFontFamilyCombo::MeasureItem(LPMEASUREITEMSTRUCT mis)
{
    mis->itemHeight = kItemHeight;
}

void CFontFamilyCombo::DrawItem(LPDRAWITEMSTRUCT dis)
{
    CDC* dc = CDC::FromHandle(dis->hDC);
    if (!dc)
        return;
    CRect rect = dis->rcItem;
    dc->SetBkMode(TRANSPARENT);
    if (dis->itemState & ODS_SELECTED) {
        dc->FillSolidRect(rect, GetSysColor(COLOR_HIGHLIGHT));
        dc->SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
        dc->FillSolidRect(rect, GetSysColor(COLOR_WINDOW));
        dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    }
    // An item ID of -1 means there is no entry to draw, so only the focus is shown.
    if (static_cast<int>(dis->itemID) == -1) {
        dc->DrawFocusRect(rect);
        return;
    }
    CString text;
    GetLBText(static_cast<int>(dis->itemID), text);
    const LOGFONTW* described = GetFontOf(static_cast<int>(dis->itemID));
    // An entry without a description falls back to its own text as the face name, cut to leave
    // room for the terminating zero.
    LOGFONTW preview = described ? *described : LOGFONTW{};
    if (!described)
        text.view().copy(preview.lfFaceName, LF_FACESIZE - 1);
    // A point size becomes a character height at the screen's resolution.
    preview.lfHeight = -MulDiv(kPreviewTenthsOfPoint, AfxGetScreenDpi(), 720);
    // At 96 DPI the height above is -(90 * 96 / 720) = -12, negative to mean character height.
    // Zero width lets the font mapper keep the natural proportions.
    preview.lfWidth = 0;
    CFont font;
    font.CreateFontIndirect(&preview);
    CFont* oldFont = dc->SelectObject(&font);
    dc->DrawText(text, rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    // The font must leave the DC before it is destroyed at the end of this function.
    dc->SelectObject(oldFont);
}
