// brindle draw: the first object's design-time placeholder as a PNG picture.

#include "host/ExtensionLibrary.h"
#include "host/ObjectRecord.h"
#include "host/commands/Command.h"
#include "host/commands/CommandSession.h"
#include "host/commands/PngName.h"
#include "host/commands/ProjectAccess.h"
#include "platform/ui/CBitmap.h"
#include "platform/ui/CDC.h"
#include "platform/ui/Gdi.h"

#include <charconv>
#include <string_view>
#include <utility>

namespace {

constexpr int kDefaultDrawWidth = 200;
constexpr int kDefaultDrawHeight = 100;

// Splits at the first 'x' and wants a whole number on each side: "640x480" gives {640, 480}, while
// "640x", "0x10" and "10x10x2" are refused.
std::pair<int, int> parseSize(const std::string& text)
{
    const std::size_t x = text.find('x');
    int width = 0;
    int height = 0;
    const auto number = [](std::string_view part, int& value) {
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // from_chars stops quietly at the first character that is no digit; comparing end with the
        // part's end is what refuses "20px".
        return !part.empty() && error == std::errc() && end == part.data() + part.size() && value > 0 &&
               value <= 10000;
    };
    // npos is tested first because npos + 1 wraps to 0, which would read the whole text as the
    // height.
    if (x == std::string::npos || !number(std::string_view(text).substr(0, x), width) ||
        !number(std::string_view(text).substr(x + 1), height))
        throw UsageError("size '" + text + "' is not WIDTHxHEIGHT (1 to 10000 pixels each)");
    return {width, height};
}

int runDraw(const Arguments& args, std::ostream&)
{
    args.RequireCount(1, "project file");
    const std::optional<std::string> output = args.Value("-o");
    if (!output)
        throw UsageError("missing -o PNG");
    // The name and the size are checked before the project is opened and the module loaded.
    RequirePngName("-o", *output);
    const std::optional<std::string> size = args.Value("--size");
    const auto [width, height] = size ? parseSize(*size) : std::pair{kDefaultDrawWidth, kDefaultDrawHeight};
    const std::string& path = args.positional[0];
    const CProject project = OpenProject(path);
    auto object = OnProject(path, [&] { return OpenObject(SessionLibrary(), project, FirstObject(project, path)); });

    CDC dc;
    CBitmap canvas;
    if (!dc.CreateCompatibleDC(nullptr) || !canvas.CreateCompatibleBitmap(&dc, width, height))
        throw HostError("cannot make a canvas of " + std::to_string(width) + "x" + std::to_string(height) + " pixels");
    CBitmap* previous = dc.SelectObject(&canvas);
    RECT rect{0, 0, width, height};
    // A new bitmap's pixels are not defined, so the canvas is made white for whatever the object
    // leaves unpainted.
    dc.FillSolidRect(&rect, RGB(255, 255, 255));
    // The object is placed in the same rectangle it then draws into, so its own size and the
    // canvas agree.
    object->Move(&rect);
    object->Draw(dc.GetSafeHdc(), &rect);
    // GDI wants a bitmap out of its device context before its bits are read or it is deleted, so
    // canvas is deselected ahead of saving.
    dc.SelectObject(previous);
    if (!SaveBitmapFile(canvas, CString::FromUtf8(*output)))
        throw HostError(*output + ": cannot write the picture");
    return 0;
}

}  // namespace

const Command kDrawCommand = {
    "draw", "brindle draw FILE -o PNG [--size WxH]",
    "Draws the first object's design-time placeholder into a PNG picture (default 200x100).\n",
    {{"-o", true}, {"--size", true}}, runDraw};
