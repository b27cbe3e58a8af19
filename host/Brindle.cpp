#include "host/Brindle.h"

#include "host/AtomicFile.h"
#include "host/AuthoringCommands.h"
#include "host/ExtensionLibrary.h"
#include "host/ExtensionRecord.h"
#include "host/HostError.h"
#include "host/HostWindow.h"
#include "host/ObjectRecord.h"
#include "host/Project.h"
#include "host/ProjectLock.h"
#include "host/Publisher.h"
#include "host/ServeCommand.h"
#include "host/SourceWarnings.h"
#include "platform/base/Exceptions.h"
#include "platform/system/CWinApp.h"
#include "platform/ui/CBitmap.h"
#include "platform/ui/CDC.h"
#include "platform/ui/Gdi.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>

namespace {

// The default publish folders of a new project: extension, '|', sub-folder.
const std::vector<CString> kDefaultPublishFolders = {
    u"jpg|images", u"jpeg|images", u"png|images", u"gif|images", u"svg|images", u"csv|data",
};

// More than any site structure text: a longer file is refused before it fills the memory.
constexpr std::size_t kMaxSiteTextSize = std::size_t{256} << 20;

constexpr int kDefaultDrawWidth = 200;
constexpr int kDefaultDrawHeight = 100;

// The host application's names: its profile and the modules' per-user settings live under them.
constexpr LPCWSTR kApplicationName = u"Brindle";
constexpr LPCWSTR kRegistryKey = u"Brindle";
constexpr int kEditWindowWidth = 480;
constexpr int kEditWindowHeight = 240;

// The parsed command line of one command: positional arguments and the values of its options.
struct Arguments {
    std::vector<std::string> positional;
    std::optional<std::string> output;  // -o
    std::optional<std::string> size;    // --size
    std::optional<std::string> bitmap;  // --bitmap
    bool force = false;
    bool help = false;
    std::set<std::string> flags;                 // --json, --replace
    std::map<std::string, std::string> values;  // --from, --to, --port
};

// Options that take no value.
const std::set<std::string> kFlagOptions = {"--json", "--replace"};

struct Command {
    const char* name;
    const char* usage;
    const char* help;
    std::vector<std::string> options;  // those it accepts besides --help
    int (*run)(const Arguments&, std::ostream&);
    std::string (*moreHelp)() = nullptr;  // help made at run time, after help
};

// The module of the running command line, loaded when a command first needs it.
std::string g_modulePath;
std::unique_ptr<CExtensionLibrary> g_library;
// Where a command reports what it did but the author should know about; the program's stderr.
std::ostream* g_warnings = nullptr;

void warn(const std::string& text)
{
    *g_warnings << "brindle: warning: " << text << "\n";
}

CExtensionLibrary& library()
{
    if (!g_library)
        g_library = std::make_unique<CExtensionLibrary>(g_modulePath.empty() ? CExtensionLibrary::DefaultPath()
                                                                             : g_modulePath);
    return *g_library;
}

// Unloads the module when the command line is done; its objects are gone by then.
struct SessionEnd {
    ~SessionEnd()
    {
        g_library.reset();
        g_modulePath.clear();
        g_warnings = nullptr;
    }
};

// Reports damage with the file's name; the file itself is not touched.
template <typename Fn>
auto onProject(const std::string& path, Fn&& fn)
{
    try {
        return fn();
    } catch (const CArchiveException&) {
        throw HostError(path + ": the project file is damaged: a record cannot be read");
    } catch (const FileError&) {
        throw;
    } catch (const HostError& error) {
        const std::string what = error.what();
        if (what.rfind(path + ":", 0) == 0)
            throw;
        throw HostError(path + ": " + what);
    }
}

// Every record checked against the event list's record layout, so that no command works on a
// damaged record.
// A command that decodes the first record itself checks it there, so it may leave it out here.
CProject checkedProject(const std::string& path, CProject project, bool checkFirst = true)
{
    onProject(path, [&] {
        for (std::size_t i = checkFirst ? 0 : 1; i < project.m_objects.size(); ++i)
            ExtensionRecord::Decode(project.m_objects[i].record.Bytes(), ExtensionRecord::Events::LeftInPlace);
        return 0;
    });
    return project;
}

CProject openProject(const std::string& path)
{
    return checkedProject(path, CProject::Load(path));
}

// A project that a command changes: locked from the moment it is read until the changed file
// has replaced it, and saved into the file that a link names.
class ProjectChange {
public:
    explicit ProjectChange(const std::string& path, bool checkFirst = true)
        : m_lock(path, CProject::kMaxFileSize, "a project file"),
          m_project(checkedProject(path, CProject::Load(path, m_lock.Bytes(), m_lock.BytesOwner()), checkFirst))
    {
    }

    CProject& project() { return m_project; }

    void Save()
    {
        // No other save of this project is under way while the lock is held: a temporary file of
        // it is what a killed save left behind.
        RemoveStaleTemporaries(m_lock.Target());
        m_project.Save(m_lock.Target());
    }

private:
    CProjectLock m_lock;
    CProject m_project;
};

void requireCount(const Arguments& args, std::size_t count, const char* what)
{
    if (args.positional.size() < count)
        throw UsageError(std::string("missing ") + what);
    if (args.positional.size() > count)
        throw UsageError("unexpected argument '" + args.positional[count] + "'");
}

template <typename Project>
auto& firstObject(Project& project, const std::string& path)
{
    if (project.m_objects.empty())
        throw HostError(path + ": the project holds no object");
    return project.m_objects.front();
}

int runNew(const Arguments& args, std::ostream&)
{
    requireCount(args, 1, "project file");
    const std::string& path = args.positional[0];
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        throw HostError(path + ": is a folder; name the project file to create");
    if (!args.force && std::filesystem::exists(std::filesystem::symlink_status(path, error)))
        throw HostError(path + ": already exists (use --force to replace it)");
    // A link to a project stays a link: the new project replaces the file it names.
    const std::filesystem::path target = std::filesystem::is_symlink(path, error)
                                             ? std::filesystem::weakly_canonical(path, error)
                                             : std::filesystem::path(path);
    auto object = library().CreateObject();
    object->SetID(1);
    CProject project;
    project.m_publishFolders = kDefaultPublishFolders;
    project.m_objects.push_back({1, StoreObject(*object)});
    project.Save(target.string());
    return 0;
}

int runShow(const Arguments& args, std::ostream& out)
{
    requireCount(args, 1, "project file");
    const std::string& path = args.positional[0];
    const CProject project = CProject::Load(path);
    // Every record is read before anything is printed, so a damaged one prints nothing; a record
    // that decodes shows without fail.
    std::vector<ExtensionRecord> records;
    onProject(path, [&] {
        for (const PlacedObject& placed : project.m_objects)
            records.push_back(ExtensionRecord::Decode(placed.record.Bytes(), ExtensionRecord::Events::LeftInPlace));
        return 0;
    });
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records.size() > 1)
            out << "[object " << project.m_objects[i].id << "]\n";
        records[i].Show(out);
    }
    return 0;
}

int runSet(const Arguments& args, std::ostream&)
{
    if (args.positional.size() < 2)
        throw UsageError(args.positional.empty() ? "missing project file" : "missing name=value");
    const std::string& path = args.positional[0];
    ProjectChange change(path, /*checkFirst=*/false);
    CProject& project = change.project();
    PlacedObject& placed = firstObject(project, path);
    // The list stays in the project's bytes unless an assignment changes an event.
    ExtensionRecord record =
        onProject(path, [&] { return ExtensionRecord::Decode(placed.record.Bytes(), ExtensionRecord::Events::LeftInPlace); });
    std::vector<std::string> warnings;
    for (std::size_t i = 1; i < args.positional.size(); ++i) {
        if (std::string warning = record.Assign(args.positional[i]); !warning.empty())
            warnings.push_back(std::move(warning));
    }
    // The object reads the new record and writes it again, so the file holds what the module made
    // of it. The new record goes once the object has read it: a long list is in it twice otherwise.
    std::size_t recordSize = 0;
    auto object = [&] {
        const PlacedObject changed{placed.id, record.Encode()};
        recordSize = changed.record.size();
        return OpenObject(library(), project, changed);
    }();
    placed.record = StoreObject(*object, recordSize + 64);
    change.Save();
    for (const std::string& warning : warnings)
        warn(warning);
    return 0;
}

int runSite(const Arguments& args, std::ostream&)
{
    requireCount(args, 2, args.positional.empty() ? "project file" : "site structure file");
    const std::string& path = args.positional[0];
    const std::string siteText = ReadWholeFile(args.positional[1], kMaxSiteTextSize, "a site structure text");
    ProjectChange change(path);
    CProject& project = change.project();
    project.m_strSiteStructure = CString::FromUtf8(siteText);
    onProject(path, [&] {
        for (PlacedObject& placed : project.m_objects) {
            auto object = OpenObject(library(), project, placed);
            placed.record = StoreObject(*object);
        }
        return 0;
    });
    change.Save();
    return 0;
}

int runBreakpoint(const Arguments& args, std::ostream&)
{
    requireCount(args, 2, args.positional.empty() ? "project file" : "breakpoint");
    const std::string& path = args.positional[0];
    const std::string& text = args.positional[1];
    int breakpoint = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), breakpoint);
    if (text.empty() || end != text.data() + text.size())
        throw UsageError("breakpoint '" + text + "' is not a decimal integer");
    if (error == std::errc::result_out_of_range)
        throw UsageError("breakpoint '" + text + "' is out of range (-2147483648 to 2147483647)");
    ProjectChange change(path);
    CProject& project = change.project();
    onProject(path, [&] {
        for (PlacedObject& placed : project.m_objects) {
            auto object = OpenObject(library(), project, placed);
            object->LoadBreakpointData(breakpoint, 0);
            placed.record = StoreObject(*object);
        }
        return 0;
    });
    change.Save();
    return 0;
}

int runPublish(const Arguments& args, std::ostream& out)
{
    requireCount(args, 1, "project file");
    if (!args.output)
        throw UsageError("missing -o FOLDER");
    const std::string& path = args.positional[0];
    // Both the check and publishing read every record through before anything is printed or
    // written, so a damaged one stops publishing there as openProject would.
    CProject project = CProject::Load(path);
    // What will not show as meant is reported first; it does not stop publishing, and is printed
    // before anything publishing says, also when publishing fails. The checker reads a database
    // as publishing does: the driver's own output and message boxes are kept off the terminal,
    // and only the findings are printed.
    // The project is the check's own, so that its share of the file's bytes goes when the check ends.
    const auto check = [path](const CProject checked) {
        std::ostringstream findings;
        onProject(path, [&] {
            WarnAboutProject(checked, path, findings);
            return 0;
        });
        return findings.str();
    };
    const auto publish = [&] {
        return onProject(path, [&] { return PublishProject(library(), std::move(project), path, *args.output, args.force); });
    };
    PublishResult published;
    if (!onProject(path, [&] { return CheckRunsBesidePublishing(project); })) {
        *g_warnings << check(project);
        published = publish();
    } else {
        // The check reads the project's bytes, which it keeps a share of, and local files, and
        // goes on while the module makes the page.
        std::future<std::string> findings = std::async(std::launch::async, check, project);
        try {
            published = publish();
        } catch (...) {
            try {
                *g_warnings << findings.get();
            } catch (...) {
                // Publishing's own error says what the damage is.
            }
            throw;
        }
        *g_warnings << findings.get();
    }
    for (const std::string& warning : published.warnings)
        warn(warning);
    out << published.page << "\n";
    return 0;
}

std::pair<int, int> parseSize(const std::string& text)
{
    const std::size_t x = text.find('x');
    int width = 0;
    int height = 0;
    const auto number = [](std::string_view part, int& value) {
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        return !part.empty() && error == std::errc() && end == part.data() + part.size() && value > 0 &&
               value <= 10000;
    };
    if (x == std::string::npos || !number(std::string_view(text).substr(0, x), width) ||
        !number(std::string_view(text).substr(x + 1), height))
        throw UsageError("size '" + text + "' is not WIDTHxHEIGHT (1 to 10000 pixels each)");
    return {width, height};
}

// The pictures are PNG files; a name that promises another format is refused rather than given PNG bytes.
void requirePngName(const std::string& option, const std::string& file)
{
    std::string extension = std::filesystem::path(file).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension != ".png")
        throw UsageError(option + " '" + file + "': the picture is written as PNG, so its name must end in .png");
}

int runDraw(const Arguments& args, std::ostream&)
{
    requireCount(args, 1, "project file");
    if (!args.output)
        throw UsageError("missing -o PNG");
    requirePngName("-o", *args.output);
    const auto [width, height] = args.size ? parseSize(*args.size) : std::pair{kDefaultDrawWidth, kDefaultDrawHeight};
    const std::string& path = args.positional[0];
    const CProject project = openProject(path);
    auto object = onProject(path, [&] { return OpenObject(library(), project, firstObject(project, path)); });

    CDC dc;
    CBitmap canvas;
    if (!dc.CreateCompatibleDC(nullptr) || !canvas.CreateCompatibleBitmap(&dc, width, height))
        throw HostError("cannot make a canvas of " + std::to_string(width) + "x" + std::to_string(height) + " pixels");
    CBitmap* previous = dc.SelectObject(&canvas);
    RECT rect{0, 0, width, height};
    dc.FillSolidRect(&rect, RGB(255, 255, 255));
    object->Move(&rect);
    object->Draw(dc.GetSafeHdc(), &rect);
    dc.SelectObject(previous);
    if (!SaveBitmapFile(canvas, CString::FromUtf8(*args.output)))
        throw HostError(*args.output + ": cannot write the picture");
    return 0;
}

int runEdit(const Arguments& args, std::ostream&)
{
    requireCount(args, 1, "project file");
    const std::string& path = args.positional[0];
    CProject project = openProject(path);
    PlacedObject& placed = firstObject(project, path);
    auto object = onProject(path, [&] { return OpenObject(library(), project, placed); });
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        throw HostError("edit needs a display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    // What the object would store untouched: the file changes only when the sheet changed that.
    const std::vector<BYTE> before = StoreObject(*object);

    CWinApp application(kApplicationName);
    application.SetRegistryKey(kRegistryKey);
    CHostWindow window(*object);
    const std::string name = std::filesystem::path(path).filename().string();
    if (!window.Create(CString::FromUtf8(name + " - Brindle"), kEditWindowWidth, kEditWindowHeight))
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

int runInfo(const Arguments& args, std::ostream& out)
{
    requireCount(args, 0, "");
    if (args.bitmap)
        requirePngName("--bitmap", *args.bitmap);
    CExtensionLibrary& lib = library();
    auto object = lib.CreateObject();
    out << "toolbar-text=" << lib.ToolbarText().ToUtf8() << "\n";
    out << "description=" << lib.Description().ToUtf8() << "\n";
    out << "version=" << object->GetVersion() << "\n";
    if (args.bitmap) {
        HBITMAP bitmap = lib.ToolbarBitmap();
        if (!bitmap)
            throw HostError("the module has no toolbar bitmap");
        const bool saved = SaveBitmapFile(bitmap, CString::FromUtf8(*args.bitmap));
        DeleteObject(bitmap);
        if (!saved)
            throw HostError(*args.bitmap + ": cannot write the picture");
    }
    return 0;
}

// The author's tools; the work is done in AuthoringCommands and ServeCommand.
int runCheck(const Arguments& args, std::ostream& out)
{
    requireCount(args, 1, "project file");
    const std::string& path = args.positional[0];
    const CProject project = openProject(path);
    return onProject(path, [&] { return CheckProject(project, path, args.flags.count("--json") > 0, out); });
}

std::optional<std::string> optionValue(const Arguments& args, const std::string& option)
{
    const auto found = args.values.find(option);
    return found == args.values.end() ? std::nullopt : std::optional(found->second);
}

int runImport(const Arguments& args, std::ostream& out)
{
    requireCount(args, 2, args.positional.empty() ? "project file" : "events file");
    const std::string& path = args.positional[0];
    // Locked like set, so that an import beside another change loses neither.
    ProjectChange change(path, /*checkFirst=*/false);
    CProject& project = change.project();
    PlacedObject& placed = firstObject(project, path);
    ExtensionRecord record = onProject(path, [&] { return ExtensionRecord::Decode(placed.record.Bytes()); });
    const ImportRequest request{args.positional[1], args.flags.count("--replace") > 0, optionValue(args, "--from"),
                                optionValue(args, "--to")};
    const int added = ImportIntoRecord(record, request, *g_warnings);
    // As with set, the file holds what the module made of the new record.
    PlacedObject changed{placed.id, record.Encode()};
    auto object = OpenObject(library(), project, changed);
    placed.record = StoreObject(*object, changed.record.size() + 64);
    change.Save();
    out << added << (added == 1 ? " event" : " events") << " imported\n";
    return 0;
}

int runExport(const Arguments& args, std::ostream& out)
{
    requireCount(args, 1, "project file");
    if (!args.output)
        throw UsageError("missing -o FILE.ics");
    const std::string& path = args.positional[0];
    const CProject project = openProject(path);
    const ExtensionRecord record =
        onProject(path, [&] { return ExtensionRecord::Decode(firstObject(project, path).record.Bytes()); });
    const int written = onProject(path, [&] { return ExportRecord(record, project, path, *args.output, *g_warnings); });
    out << written << (written == 1 ? " event" : " events") << " written to " << *args.output << "\n";
    return 0;
}

int runServe(const Arguments& args, std::ostream& out)
{
    requireCount(args, 1, "project file");
    std::optional<int> port;
    if (const auto text = optionValue(args, "--port")) {
        int value = 0;
        const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
        if (text->empty() || error != std::errc() || end != text->data() + text->size() || value < 1 || value > 65535)
            throw UsageError("port '" + *text + "' is not a number from 1 to 65535");
        port = value;
    }
    const std::string& path = args.positional[0];
    const CProject project = openProject(path);
    return onProject(path, [&] { return ServeProject(library(), project, path, port, out, *g_warnings); });
}

const std::vector<Command>& commands()
{
    static const std::vector<Command> table = {
        {"new", "brindle new FILE [--force]",
         "Creates a project holding one event list with its default settings.\n"
         "  --force   replace FILE if it exists\n",
         {"--force"}, runNew},
        {"show", "brindle show FILE",
         "Prints every setting of the event list as name=value, in the order of its record.\n"
         "Colours are shown as #RRGGBB (red first). The database password is shown masked.\n",
         {}, runShow},
        {"set", "brindle set FILE NAME=VALUE...",
         "Changes settings of the project's first event list, with the names and value forms that\n"
         "show prints; either every assignment is made or none. Integers are decimal;\n"
         "a colour is #RRGGBB or its decimal 0x00BBGGRR value. m_arrEvents[i]=TEXT replaces event i,\n"
         "or appends one when i is the number of events; m_arrEvents= empties the list.\n"
         "m_mapBreakpointData[KEY]=VALUE sets one pair; m_mapBreakpointData= empties the map.\n",
         {}, runSet, SettingNamesHelp},
        {"site", "brindle site FILE SITE.txt",
         "Stores the site structure text (UTF-8) and hands it to the objects.\n", {}, runSite},
        {"breakpoint", "brindle breakpoint FILE N",
         "Announces breakpoint N to the objects: each takes the font size it keeps for N (if any) as\n"
         "its m_nFontSize, which show then prints. Prints nothing.\n", {}, runBreakpoint},
        {"publish", "brindle publish FILE -o FOLDER [--force]",
         "Writes FOLDER/index.html (index.php when events are read on the server) and copies the\n"
         "objects' files into the publish sub-folders. Prints the path of the page, and warns\n"
         "about every event that the page will not show as meant (see check).\n"
         "A local CSV file or Access database that cannot be read gives an empty list and a\n"
         "warning that says what to change. FOLDER/.brindle-published records the pages written;\n"
         "a page there that brindle did not write is neither replaced nor removed.\n"
         "  --force   replace or remove such a page all the same\n",
         {"-o", "--force"}, runPublish},
        {"check", "brindle check FILE [--json]",
         "Reads each event list's source as publishing reads it and reports every event that the\n"
         "page will not show as meant, naming its CSV line, Access or MySQL row, list or JSON index.\n"
         "Exit status 0 when there is nothing to report, 1 when there is.\n"
         "  --json   print the findings as a JSON array\n",
         {"--json"}, runCheck},
        {"import", "brindle import FILE EVENTS [--replace] [--from DATE] [--to DATE]",
         "Adds the events of an iCalendar (.ics), CSV (.csv) or JSON (.json) file to the first\n"
         "event list's internal list. Recurring calendar events are expanded from --from to --to\n"
         "(YYYY-MM-DD; default today and the twelve months after it).\n"
         "  --replace   empty the list first\n",
         {"--replace", "--from", "--to"}, runImport},
        {"export", "brindle export FILE -o EVENTS.ics",
         "Writes the first event list's events, from whichever source, as an iCalendar file.\n",
         {"-o"}, runExport},
        {"serve", "brindle serve FILE [--port N]",
         "Publishes into a temporary folder and serves it on 127.0.0.1 with PHP's built-in web\n"
         "server (the online sources' PHP runs). Prints the address; Ctrl-C stops the server\n"
         "and removes the folder.\n"
         "  --port N   listen on port N (default: a free port)\n",
         {"--port"}, runServe},
        {"draw", "brindle draw FILE -o PNG [--size WxH]",
         "Draws the first object's design-time placeholder into a PNG picture (default 200x100).\n",
         {"-o", "--size"}, runDraw},
        {"edit", "brindle edit FILE",
         "Opens a window that shows the project's first event list and its property sheet over it.\n"
         "OK (or Return) saves the settings into FILE, replacing it in one step, and redraws the\n"
         "object; Cancel, Escape or the sheet's close box leave FILE exactly as it was. The command\n"
         "ends when the sheet closes. It needs a display (DISPLAY or WAYLAND_DISPLAY).\n",
         {}, runEdit},
        {"info", "brindle info [--bitmap PNG]",
         "Prints the module's toolbar text, description and version.\n"
         "  --bitmap PNG   also writes the toolbar bitmap\n",
         {"--bitmap"}, runInfo},
    };
    return table;
}

std::string overview()
{
    std::string text = "usage: brindle [--module FILE] COMMAND [ARGS]\n\n"
                       "Keeps projects with event lists and publishes them through the Docket module\n"
                       "(Docket.ubrx beside the program, or --module FILE).\n\ncommands:\n";
    for (const Command& command : commands())
        text += "  " + std::string(command.usage) + "\n";
    text += "\n'brindle COMMAND --help' describes one command.\n";
    return text;
}

Arguments parseArguments(const Command& command, const std::vector<std::string>& args, std::size_t first)
{
    Arguments parsed;
    bool optionsEnded = false;
    const auto accepts = [&](const std::string& option) {
        return std::find(command.options.begin(), command.options.end(), option) != command.options.end();
    };
    for (std::size_t i = first; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            parsed.positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            parsed.help = true;
        } else if (!accepts(arg)) {
            throw UsageError(std::string(command.name) + ": unknown option '" + arg + "'");
        } else if (arg == "--force") {
            parsed.force = true;
        } else if (kFlagOptions.count(arg)) {
            parsed.flags.insert(arg);
        } else {
            if (i + 1 >= args.size())
                throw UsageError(std::string(command.name) + ": " + arg + " needs a value");
            if (arg == "-o" || arg == "--size" || arg == "--bitmap") {
                std::optional<std::string>& slot = arg == "-o" ? parsed.output : arg == "--size" ? parsed.size : parsed.bitmap;
                slot = args[++i];
            } else {
                parsed.values[arg] = args[++i];
            }
        }
    }
    return parsed;
}

}  // namespace

int RunBrindle(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const Command* command = nullptr;
    const SessionEnd sessionEnd;
    g_warnings = &err;
    try {
        std::size_t i = 0;
        for (; i < args.size() && args[i].rfind("--", 0) == 0; ++i) {
            if (args[i] == "--help") {
                out << overview();
                return 0;
            }
            if (args[i] != "--module")
                throw UsageError("unknown option '" + args[i] + "'");
            if (++i >= args.size())
                throw UsageError("--module needs a file");
            g_modulePath = args[i];
        }
        if (i >= args.size())
            throw UsageError("missing command");
        if (args[i] == "help") {
            out << overview();
            return 0;
        }
        for (const Command& candidate : commands()) {
            if (args[i] == candidate.name)
                command = &candidate;
        }
        if (!command)
            throw UsageError("unknown command '" + args[i] + "'");
        const Arguments parsed = parseArguments(*command, args, i + 1);
        if (parsed.help) {
            out << "usage: " << command->usage << "\n\n" << command->help;
            if (command->moreHelp)
                out << command->moreHelp();
            return 0;
        }
        return command->run(parsed, out);
    } catch (const UsageError& error) {
        err << "brindle: " << error.what() << "\n";
        err << "Try 'brindle " << (command ? std::string(command->name) + " " : std::string()) << "--help'.\n";
        return 2;
    } catch (const HostError& error) {
        err << "brindle: " << error.what() << "\n";
        return 1;
    } catch (const CException& error) {
        err << "brindle: " << error.GetErrorMessage().ToUtf8() << "\n";
        return 1;
    } catch (const std::exception& error) {
        err << "brindle: " << error.what() << "\n";
        return 1;
    }
}
