#pragma once
// CColorDialog: the colour dialog. CC_FULLOPEN shows the custom-colour part at once,
// CC_ANYCOLOR offers every colour, CC_RGBINIT starts from the given colour.

#include "platform/base/CObject.h"
#include "platform/system/WinDef.h"

class CWnd;

inline constexpr DWORD CC_RGBINIT = 0x00000001;
inline constexpr DWORD CC_FULLOPEN = 0x00000002;
inline constexpr DWORD CC_ANYCOLOR = 0x00000100;

struct CHOOSECOLOR {
    DWORD Flags = 0;
    COLORREF rgbResult = 0;
};

class CColorDialog : public CObject {
public:
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);

    virtual INT_PTR DoModal();
    COLORREF GetColor() const { return m_cc.rgbResult; }

    CHOOSECOLOR m_cc;

private:
    CWnd* m_pParentWnd = nullptr;
};
