// The real module, loaded from its file by the host's loader and called only through the host's
// own declaration of the operation table.

#include "host/ExtensionLibrary.h"
#include "host/ExtensionRecord.h"
#include "host/ObjectRecord.h"
#include "platform/base/CStringArray.h"
#include "platform/ui/CBitmap.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CFont.h"
#include "platform/ui/Gdi.h"
#include "tests/support/PrivateSession.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <array>
#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The suite loads the module once before its first test and drops it after the last. Tests share
// that library but keep the objects they create in local variables, so those are gone before
// TearDownTestSuite resets the pointer.
class ModuleThroughHost : public ::testing::Test {
protected:
    static void SetUpTestSuite() { library = std::make_unique<CExtensionLibrary>(DOCKET_MODULE_FILE); }
    static void TearDownTestSuite() { library.reset(); }

    // An object whose record was changed by the assignments, loaded through Serialize.
    static CExtensionLibrary::ObjectPtr objectWith(std::initializer_list<const char*> assignments)
    {
        // The base is the record of a new object, so fields that no assignment names keep their
        // initial values.
        auto object = library->CreateObject();
        ExtensionRecord record = ExtensionRecord::Decode(StoreObject(*object));
        for (const char* assignment : assignments)
            record.Assign(assignment);
        CProject project;
        return OpenObject(*library, project, PlacedObject{1, record.Encode()});
    }

    static std::unique_ptr<CExtensionLibrary> library;
};

std::unique_ptr<CExtensionLibrary> ModuleThroughHost::library;

TEST_F(ModuleThroughHost, ToolbarTextIsCopiedAsLstrcpynDoes)
{
    struct Case {
        UINT capacity;
        int result;
        std::u16string_view written;  // then the terminating zero
    };
    // A text that fits returns its length, a cut one returns the capacity. With capacity 7, six
    // characters and the zero just fit and the result is 6; with capacity 6, five characters
    // remain and the result is 6 as well.
    for (const Case c : {Case{100, 6, u"Docket"}, Case{4, 4, u"Doc"}, Case{7, 6, u"Docket"}, Case{6, 6, u"Docke"}}) {
        // One element more than the largest capacity; the fill character marks the places the call
        // left alone.
        std::array<char16_t, 101> buffer;
        buffer.fill(u'X');
        EXPECT_EQ(library->ToolbarText(buffer.data(), c.capacity), c.result) << "capacity " << c.capacity;
        EXPECT_EQ(std::u16string_view(buffer.data(), c.written.size()), c.written);
        EXPECT_EQ(buffer[c.written.size()], u'\0');
        EXPECT_EQ(buffer[c.written.size() + 1], u'X') << "wrote past the terminating zero";
    }
    std::array<char16_t, 4> untouched{u'X', u'X', u'X', u'X'};
    EXPECT_EQ(library->ToolbarText(untouched.data(), 0), 0);
    EXPECT_EQ(untouched[0], u'X');
}

TEST_F(ModuleThroughHost, DescriptionIsTheModulesOwnSentence)
{
    std::array<char16_t, 100> buffer;
    buffer.fill(u'X');
    // The sentence has 33 characters and fits. The second call has room for 10, so nine characters
    // and the zero are written over the first text, and the result is the capacity, 10.
    EXPECT_EQ(library->Description(buffer.data(), 100), 33);
    EXPECT_EQ(CString(buffer.data()), CString(u"Docket is a CSS only event viewer"));
    EXPECT_EQ(library->Description(buffer.data(), 10), 10);
    EXPECT_EQ(CString(buffer.data()), CString(u"Docket is"));
}

TEST_F(ModuleThroughHost, ToolbarBitmapIs16By16With24BitsAndBelongsToTheCaller)
{
    HBITMAP bitmap = library->ToolbarBitmap();
    ASSERT_NE(bitmap, nullptr);
    BITMAP info;
    ASSERT_EQ(::GetObject(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 16);
    EXPECT_EQ(info.bmHeight, 16);
    EXPECT_EQ(info.bmBitsPixel, 24);
    // The first bitmap is still alive here, so a differing handle means a separate object.
    // Deleting the second before reading the first's pixels also shows that the first survives it.
    HBITMAP second = library->ToolbarBitmap();
    EXPECT_NE(second, bitmap) << "each call hands over a bitmap of its own";
    EXPECT_TRUE(DeleteObject(second));

    // The picture is the committed resources/ToolbarBitmap.bmp, pixel for pixel.
    const QImage committed(QStringLiteral(TOOLBAR_BITMAP_FILE));
    // A QImage that failed to load is null and has size 0 by 0, so this also stops the test when
    // the picture could not be read.
    ASSERT_EQ(committed.size(), QSize(16, 16));
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    HGDIOBJ previous = dc.SelectObject(bitmap);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const QColor c = committed.pixelColor(x, y);
            ASSERT_EQ(dc.GetPixel(x, y), RGB(c.red(), c.green(), c.blue())) << x << "," << y;
        }
    }
    dc.SelectObject(previous);
    EXPECT_TRUE(DeleteObject(bitmap));
}

// The module's exported functions, by their demangled names without the parameter list, read from
// the dynamic symbol table of the file that holds the given address. Functions with identical
// bodies may share one address in an optimised build; each of their names is listed there.
std::multimap<std::string, const void*> exportedFunctions(const void* addressInModule)
{
    std::multimap<std::string, const void*> functions;
    Dl_info info{};
    if (!dladdr(addressInModule, &info) || !info.dli_fname)
        return functions;
    std::ifstream in(info.dli_fname, std::ios::binary);
    const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < sizeof(Elf64_Ehdr))
        return functions;
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(file.data());
    // Section headers lie in the file but need not be mapped at run time, which is why the file is
    // read instead of the loaded image.
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(file.data() + header->e_shoff);
    for (int i = 0; i < header->e_shnum; ++i) {
        if (sections[i].sh_type != SHT_DYNSYM)
            continue;
        // For a symbol table, sh_link is the index of the section holding its names, and st_name
        // is an offset into that section.
        const char* names = file.data() + sections[sections[i].sh_link].sh_offset;
        const auto* symbols = reinterpret_cast<const Elf64_Sym*>(file.data() + sections[i].sh_offset);
        for (std::size_t k = 0; k < sections[i].sh_size / sizeof(Elf64_Sym); ++k) {
            const Elf64_Sym& symbol = symbols[k];
            if (ELF64_ST_TYPE(symbol.st_info) != STT_FUNC || symbol.st_shndx == SHN_UNDEF)
                continue;
            int status = 0;
            // The demangler allocates its result with malloc, so std::free must release it. For a
            // name it cannot demangle it returns null with a non-zero status, and the raw name is
            // used.
            std::unique_ptr<char, decltype(&std::free)> demangled(
                abi::__cxa_demangle(names + symbol.st_name, nullptr, nullptr, &status), &std::free);
            const std::string name = status == 0 ? demangled.get() : names + symbol.st_name;
            // Cutting at the first parenthesis turns CBrindleExtension::UseDIV() into
            // CBrindleExtension::UseDIV; a name without one stays whole, since find gives npos.
            // The symbol value is relative to the load base, so adding the base gives an address
            // comparable with a table entry.
            functions.emplace(name.substr(0, name.find('(')),
                              static_cast<const char*>(info.dli_fbase) + symbol.st_value);
        }
    }
    return functions;
}

TEST_F(ModuleThroughHost, EverySlotOfTheHostsTableIsTheModulesOperationOfThatName)
{
    static constexpr std::array<const char*, 39> kSlots = {
        "~CBrindleExtension", "GetVersion", "Draw", "Properties", "GetHtml", "GetHeaderHtml", "CopyFiles",
        "Move", "Serialize", "UseDIV", "GetMinimumSize", "GetBkColor", "GetBeginOfBodyHTML",
        "GetEndOfBodyHTML", "IncludeResource", "SetSiteStructure", "SetID", "IncludePngFix", "GetURLCount",
        "GetURL", "SetURL", "GetBkImage", "GetAssetCount", "GetAssetFileName", "SetAssetFileName",
        "GetDocumentReadyScript", "SetUniqueName", "GetTheme", "SetPublishFolders", "SetRootFolder",
        "SetSharedFolder", "SetStyleSheet", "GetStartofPageHTML", "GetUniqueName", "GetCSS", "IncludeFonts",
        "GetDisplayMode", "LoadBreakpointData", "GetBreakPointCSS"};
    auto object = library->CreateObject();
    // The table's first slot, the virtual destructor, takes two entries (complete and deleting).
    void* const* table = *reinterpret_cast<void* const* const*>(object.get());
    const auto functions = exportedFunctions(table[0]);
    ASSERT_FALSE(functions.empty()) << "the module's symbol table could not be read";
    for (int slot = 0; slot < static_cast<int>(kSlots.size()); ++slot) {
        // Entry 1 is the deleting destructor and is passed over: slot 0 reads entry 0, slot 1
        // (GetVersion) entry 2 and the last, slot 38, entry 39.
        const void* entry = table[slot == 0 ? 0 : slot + 1];
        const auto [first, last] = functions.equal_range(std::string("CBrindleExtension::") + kSlots[slot]);
        ASSERT_NE(first, last) << kSlots[slot] << " is not exported";
        // One name can have several addresses, as the destructor's variants demangle alike, so a
        // single match is enough.
        EXPECT_TRUE(std::any_of(first, last, [entry](const auto& f) { return f.second == entry; }))
            << "slot " << slot << " does not point at " << kSlots[slot];
    }
}

TEST_F(ModuleThroughHost, FixedAnswersComeFromTheirSlots)
{
    auto object = library->CreateObject();
    EXPECT_EQ(object->GetVersion(), 10);
    EXPECT_EQ(object->GetHtml(u"ignored"), CString(u"<div id=\"$ID$\">\r\n</div>\r\n"));
    EXPECT_EQ(object->GetHtml(nullptr), object->GetHtml(u"other"));
    EXPECT_EQ(object->CopyFiles(nullptr, nullptr), 1);
    EXPECT_EQ(object->UseDIV(), 1);
    int width = 0;
    int height = 0;
    object->GetMinimumSize(width, height);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 100);
    EXPECT_EQ(object->IncludePngFix(), 0);
    EXPECT_EQ(object->GetURLCount(), 0);
    EXPECT_EQ(object->GetDisplayMode(), 1);
    // GetURL is asked for index 5 although the count is 0, and still has to answer with an empty
    // string.
    for (const CString& empty :
         {object->GetBkColor(), object->GetBeginOfBodyHTML(), object->GetEndOfBodyHTML(), object->GetURL(5),
          object->GetBkImage(), object->GetDocumentReadyScript(), object->GetTheme(),
          object->GetStartofPageHTML(), object->GetUniqueName(), object->GetBreakPointCSS(-1, 768, 0, 1)})
        EXPECT_TRUE(empty.IsEmpty()) << empty.ToUtf8();
    // Page code: the script block and the stylesheet (their content is the generators' business).
    CString header = object->GetHeaderHtml();
    // MakeLower changes the string in place, which is why header is not const; the search then
    // ignores the case of the tag. Find returns -1 when nothing matches.
    EXPECT_GE(header.MakeLower().Find(u"<script"), 0) << header.ToUtf8();
    const CString css = object->GetCSS();
    EXPECT_GE(css.Find(u"#$ID$"), 0) << css.ToUtf8();
}

TEST_F(ModuleThroughHost, OperationsThatChangeTheObjectShowInItsRecordOrItsAnswers)
{
    auto object = library->CreateObject();
    CStringArray resources;
    resources.Add(u"keep");
    object->IncludeResource(resources);
    object->SetUniqueName(u"name");
    object->SetURL(0, u"https://example.com/");
    object->SetRootFolder(u"/root");
    object->SetSharedFolder(u"/shared");
    object->SetStyleSheet(u"style.css");
    object->SetSiteStructure(u"<site><page name=\"A\"/></site>");
    CStringArray folders;
    folders.Add(u"csv|data");
    object->SetPublishFolders(folders);
    RECT position{1, 2, 300, 400};
    object->Move(&position);
    EXPECT_EQ(resources.GetSize(), 1);

    object->SetID(7);
    // The index makes no difference here: the name is stored under -3 and read back under 99.
    object->SetAssetFileName(-3, u"events.csv");
    EXPECT_EQ(object->GetAssetFileName(99), CString(u"events.csv"));
    EXPECT_EQ(object->GetAssetCount(), 0) << "the internal list has no file";

    CStringArray fonts;
    object->IncludeFonts(fonts);
    // The second call finds Arial already in the list and must not add it again.
    object->IncludeFonts(fonts);
    ASSERT_EQ(fonts.GetSize(), 1);
    EXPECT_EQ(fonts[0], CString(u"Arial"));

    const std::vector<BYTE> bytes = StoreObject(*object);
    ASSERT_GE(bytes.size(), 12u);
    // Three 32-bit little-endian numbers open the record: 100, then the 7 given to SetID, then 5.
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + 12),
              (std::vector<BYTE>{0x64, 0, 0, 0, 7, 0, 0, 0, 5, 0, 0, 0}));
    const std::string shown = ExtensionRecord::Decode(bytes).Show();
    EXPECT_NE(shown.find("m_strFileName=events.csv\n"), std::string::npos);
}

TEST_F(ModuleThroughHost, AssetCountFollowsTheDataSource)
{
    for (int source = 0; source <= 5; ++source) {
        const std::string assignment = "m_nDataSource=" + std::to_string(source);
        // The list holds bare pointers, so the string stays in a named variable while the object
        // is built. No file name is assigned; the source alone decides the count.
        auto object = objectWith({assignment.c_str()});
        EXPECT_EQ(object->GetAssetCount(), source == 0 ? 1 : 0) << "source " << source;
    }
}

TEST_F(ModuleThroughHost, LoadBreakpointDataShowsTheSizeKeptForTheBreakpoint)
{
    auto object = objectWith({"m_mapBreakpointData[768]=14|x"});
    // The map has no entry for 1024, and the size reads 10. For 768 the part of the entry before
    // the bar, 14, becomes the font size.
    object->LoadBreakpointData(1024, 0);
    EXPECT_NE(ExtensionRecord::Decode(StoreObject(*object)).Show().find("m_nFontSize=10\n"), std::string::npos);
    object->LoadBreakpointData(768, 0);
    EXPECT_NE(ExtensionRecord::Decode(StoreObject(*object)).Show().find("m_nFontSize=14\n"), std::string::npos);
}

TEST_F(ModuleThroughHost, DrawFramesTheRectangleInTheBorderColourAndWritesTheCaption)
{
    auto object = objectWith({"m_crBorder=#102030", "m_crText=#C00000"});
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 120, 40));
    CBitmap* previous = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 120, 40, RGB(255, 255, 255));
    dc.SetTextColor(RGB(1, 2, 3));
    dc.SetBkMode(OPAQUE);
    RECT rect{10, 5, 110, 35};
    object->Draw(dc.GetSafeHdc(), &rect);

    const COLORREF border = RGB(0x10, 0x20, 0x30);
    // Right and bottom are exclusive: the rectangle ends at 110 and 35, so the last framed column
    // is 109 and the last row 34. The points are the four corners and one each on the top and left
    // edges.
    for (const auto& [x, y] : {std::pair{10, 5}, {109, 5}, {10, 34}, {109, 34}, {60, 5}, {10, 20}})
        EXPECT_EQ(dc.GetPixel(x, y), border) << x << "," << y;
    EXPECT_EQ(dc.GetPixel(9, 5), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(11, 6), RGB(255, 255, 255)) << "the inside is not filled";
    int redInk = 0;
    // The loops stay inside the frame. The text colour has red 192 and green 0, while the white
    // background fails on its green of 255 and the border colour on its red of 16.
    for (int x = 11; x < 109; ++x) {
        for (int y = 6; y < 34; ++y)
            redInk += GetRValue(dc.GetPixel(x, y)) > 150 && GetGValue(dc.GetPixel(x, y)) < 80 ? 1 : 0;
    }
    EXPECT_GT(redInk, 10) << "the caption in the text colour";
    // The context's own settings come back as they were.
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.GetCurrentFont()->GetSafeHandle(), GetStockObject(SYSTEM_FONT));
    // The bitmap is declared after the context and so destroyed first; it must not be selected any
    // more by then.
    dc.SelectObject(previous);
}

}  // namespace
