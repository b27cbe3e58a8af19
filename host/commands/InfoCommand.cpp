// brindle info: the module's toolbar text, description, version and toolbar bitmap.

#include "host/ExtensionLibrary.h"
#include "host/HostError.h"
#include "host/commands/Command.h"
#include "host/commands/CommandSession.h"
#include "host/commands/PngName.h"
#include "platform/ui/Gdi.h"

#include <ostream>

namespace {

// The texts come from the library itself, but the version is asked of an object, so one is created
// just for that.
int runInfo(const Arguments& args, std::ostream& out)
{
    args.RequireCount(0, "");
    const std::optional<std::string> bitmapFile = args.Value("--bitmap");
    // Checked before the module is loaded, so a wrong name fails with nothing printed.
    if (bitmapFile)
        RequirePngName("--bitmap", *bitmapFile);
    CExtensionLibrary& lib = SessionLibrary();
    auto object = lib.CreateObject();
    out << "toolbar-text=" << lib.ToolbarText().ToUtf8() << "\n";
    out << "description=" << lib.Description().ToUtf8() << "\n";
    out << "version=" << object->GetVersion() << "\n";
    // The three text lines are already written here; a bitmap error follows them and does not take
    // them back.
    if (bitmapFile) {
        HBITMAP bitmap = lib.ToolbarBitmap();
        if (!bitmap)
            throw HostError("the module has no toolbar bitmap");
        const bool saved = SaveBitmapFile(bitmap, CString::FromUtf8(*bitmapFile));
        // The handle is released before the result is looked at, so the throw below does not leak
        // it.
        DeleteObject(bitmap);
        if (!saved)
            throw HostError(*bitmapFile + ": cannot write the picture");
    }
    return 0;
}

}  // namespace

const Command kInfoCommand = {
    "info", "brindle info [--bitmap PNG]",
    "Prints the module's toolbar text, description and version.\n"
    "  --bitmap PNG   also writes the toolbar bitmap\n",
    {{"--bitmap", true}}, runInfo};
