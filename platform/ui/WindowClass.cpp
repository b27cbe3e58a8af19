/*
 * Hands out names for window classes and finds the background colour behind such a name.
 * Registration looks a class up by its style and three handles, so the same four values yield the
 * same name again; the colour query goes the other way and scans the classes by name. Both work on
 * one map that lives until the program ends and from which nothing is removed.
 */
#include "platform/ui/WindowClass.h"

#include "platform/base/CString.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/SystemMetrics.h"

#include <map>
#include <memory>

namespace {

struct ClassInfo {
    CString name;
    HBRUSH background = nullptr;
};

std::map<std::tuple<UINT, HCURSOR, HBRUSH, HICON>, std::unique_ptr<ClassInfo>>& Classes()
{
    static std::map<std::tuple<UINT, HCURSOR, HBRUSH, HICON>, std::unique_ptr<ClassInfo>> classes;
    return classes;
}

}  // namespace

LPCWSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon)
{
    auto& slot = Classes()[{classStyle, cursor, background, icon}];
    if (!slot) {
        slot = std::make_unique<ClassInfo>();
        slot->name.Format(u"Afx:%x:%llx:%llx:%llx", classStyle, static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(cursor)),
                          static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(background)),
                          static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(icon)));
        slot->background = background;
    }
    // The pointer leads into the stored name, which isn't altered after its creation, so callers
    // may keep it without copying.
    return slot->name.GetString();
}

bool AfxGetClassBackground(LPCWSTR className, COLORREF& colour)
{
    const CString name(className);
    for (const auto& [key, info] : Classes()) {
        (void)key;
        // A class registered without a background is passed over; if nothing else matches, the
        // result is false and colour keeps its old value.
        if (info->name != name || !info->background) continue;
        const auto value = reinterpret_cast<std::uintptr_t>(info->background);
        // Small values are system colour indexes plus one.
        if (value > 0 && value <= 64) {
            colour = GetSysColor(static_cast<int>(value) - 1);
            return true;
        }
        LOGBRUSH brush;
        if (CBrush* b = CBrush::FromHandle(info->background); b && b->GetLogBrush(&brush)) {
            colour = brush.lbColor;
            return true;
        }
    }
    return false;
}
