#pragma once
// CFontFamilyCombo: a combo box that lists the installed TrueType font families when it is bound
// to its dialog control. Each entry it adds carries a copy of the family's font description,
// owned by the control and freed when its window is destroyed.

#include "platform/ui/CComboBox.h"
#include "platform/ui/Gdi.h"

class CFontFamilyCombo : public CComboBox {
public:
    CFontFamilyCombo() = default;
    ~CFontFamilyCombo() override;

    // The font description of an entry this control added; null for any other entry.
    const LOGFONTW* GetFontOf(int index) const;

protected:
    void PreSubclassWindow() override;
    // Used only when the list is owner-drawn with strings: each family in its own face.
    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override;

    void OnDestroy();

    DECLARE_MESSAGE_MAP()

private:
    void FillFontList();
    void AddFamily(const LOGFONTW& font);
};
