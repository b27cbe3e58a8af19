// brindle edit: the property sheet over a host window, saving what OK changed.

#include "host/ExtensionLibrary.h"
#include "host/HostWindow.h"
#include "host/ObjectRecord.h"
#include "host/commands/BreakpointNumber.h"
#include "host/commands/Command.h"
#include "host/commands/CommandSession.h"
#include "host/commands/ProjectAccess.h"
#include "platform/system/CWinApp.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// The host application's names: its profile and the modules' per-user settings live under them.
constexpr LPCWSTR kApplicationName = u"Brindle";
constexpr LPCWSTR kRegistryKey = u"Brindle";
constexpr int kEditWindowWidth = 480;
constexpr int kEditWindowHeight = 240;

int runEdit(const Arguments& args, std::ostream&)
{
    args.RequireCount(1, "project file");
    const std::string& path = args.positional[0];
    CProject project = OpenProject(path);
    PlacedObject& placed = FirstObject(project, path);
    std::optional<int> breakpoint;
    if (const auto breakpointText = args.Value("--breakpoint"))
        breakpoint = ParseBreakpoint(*breakpointText);
    auto object = OnProject(path, [&] { return OpenObject(SessionLibrary(), project, placed); });
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        throw HostError("edit needs a display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    // The page designer announces the breakpoint it edits before the sheet opens: the object then
    // shows that breakpoint's font size, and OK keeps the size under it.
    if (breakpoint)
        object->LoadBreakpointData(*breakpoint, 0);
    // What the object would store untouched: the file changes only when the sheet changed that.
    const std::vector<BYTE> before = StoreObject(*object);

    CWinApp application(kApplicationName);
    application.SetRegistryKey(kRegistryKey);
    CHostWindow window(*object);
    std::string title = std::filesystem::path(path).filename().string();
    if (breakpoint)
        title += " (breakpoint " + std::to_string(*breakpoint) + ")";
    if (!window.Create(CString::FromUtf8(title + " - Brindle"), kEditWindowWidth, kEditWindowHeight))
        throw HostError("cannot open the editing window");
    application.m_pMainWnd = &window;
    window.CenterWindow();
    window.ShowWindow(SW_SHOW);
    window.UpdateWindow();

    object->Properties(window.GetSafeHwnd());

    const std::vector<BYTE> after = StoreObject(*object);
    if (after != before) {
        placed.record = after;
        project.Save(path);
        window.Invalidate();
        window.UpdateWindow();
    }
    application.m_pMainWnd = nullptr;
    window.DestroyWindow();
    return 0;
}

}  // namespace

const Command kEditCommand = {
    "edit", "brindle edit FILE [--breakpoint N]",
    "Opens a window that shows the project's first event list and its property sheet over it.\n"
    "OK (or Return) saves the settings into FILE, replacing it in one step, and redraws the\n"
    "object; Cancel, Escape or the sheet's close box leave FILE exactly as it was. The command\n"
    "ends when the sheet closes. It needs a display (DISPLAY or WAYLAND_DISPLAY).\n"
    "--breakpoint N edits for the screen width N, as the page designer does for one of a page's\n"
    "breakpoints: the sheet shows the font size kept for N (or the current one, when N has none),\n"
    "OK keeps the font size under N, and the window's title names N.\n",
    {{"--breakpoint", true}}, runEdit};
