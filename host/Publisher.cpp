#include "host/Publisher.h"

#include "host/AtomicFile.h"
#include "host/CalendarFeed.h"
#include "host/ExtensionRecord.h"
#include "host/HostError.h"
#include "host/ObjectRecord.h"
#include "host/PageFrame.h"
#include "host/PublishFolder.h"
#include "host/PublishedEvents.h"
#include "host/StructuredData.h"
#include "host/SourceWarnings.h"
#include "host/Utf8Stream.h"
#include "platform/base/CStringArray.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Sources whose events generated PHP reads on the web server.
bool readsOnServer(int dataSource)
{
    return dataSource == 1 || dataSource == 2 || dataSource == 4;
}

// Sources whose events the object reads from its local file while it writes the page.
bool readsLocalFile(int dataSource)
{
    return dataSource == 0 || dataSource == 3;
}

// A relative file name belongs to the project, not to the folder brindle happens to run in: the
// object reads the file from there for the page, and the asset is copied from the same place.
std::string anchorFileName(IExtensionObject& object, const fs::path& projectFolder)
{
    const std::string name = object.GetAssetFileName(0).ToUtf8();
    if (name.empty() || fs::path(name).is_absolute())
        return name;
    const std::string anchored = (projectFolder / name).string();
    object.SetAssetFileName(0, CString::FromUtf8(anchored));
    return anchored;
}

// The pages that earlier publications wrote into a folder, one name a line, so that a page the
// author put there is never taken for one of ours. Web servers serve the file to anyone who asks
// for it, so it names nothing but the folder's own pages, which every visitor fetches anyway.
constexpr const char* kPublishedRecord = ".brindle-published";

std::set<std::string> publishedPages(const fs::path& root)
{
    std::set<std::string> pages;
    std::error_code error;
    if (!fs::is_regular_file(root / kPublishedRecord, error))
        return pages;
    std::istringstream in(ReadWholeFile((root / kPublishedRecord).string(), 1 << 20, "a publication record"));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty())
            pages.insert(line);
    }
    return pages;
}

// A sub-folder from the project's list must stay inside the publish folder.
fs::path checkedSubFolder(const std::string& subFolder)
{
    std::string normal = subFolder;
    std::replace(normal.begin(), normal.end(), '\\', '/');
    const fs::path path(normal);
    if (path.is_absolute())
        throw HostError("publish folder '" + subFolder + "' is absolute; it must lie inside the publish folder");
    for (const fs::path& part : path) {
        if (part == "..")
            throw HostError("publish folder '" + subFolder + "' leads out of the publish folder");
    }
    return path;
}

struct Asset {
    fs::path source;
    fs::path target;  // inside the publish folder
};

// An object's three texts: the small ones already in UTF-8 with the element id in place of "$ID$",
// the script block as the module made it, converted only as the page is written.
struct ObjectOutput {
    std::string css;
    CString header;
    CString id;
    std::string html;
    std::vector<Asset> assets;
};

// The script block of an object, with what a local source gives when it cannot be read turned
// into warnings. A file that cannot be read is not handed to the module at all: the page is the
// one it makes for an object without a file, and no pipe or device can hold publishing up.
CString headerOf(IExtensionObject& object, const LocalSource* source, std::vector<std::string>& warnings)
{
    if (!source)
        return object.GetHeaderHtml();
    const std::optional<std::string> problem = CheckLocalSource(*source);
    if (problem) {
        warnings.push_back(*problem);
        object.SetAssetFileName(0, u"");
    }
    CString header;
    const std::vector<std::string> messages = CollectSourceMessages([&] { header = object.GetHeaderHtml(); });
    if (!problem) {
        std::set<std::string> seen;
        for (const std::string& message : messages) {
            if (seen.insert(message).second)
                warnings.push_back(DescribeSourceMessage(*source, message));
        }
    }
    return header;
}

}  // namespace

std::string PublishSubFolder(const std::vector<CString>& folders, const std::string& file)
{
    std::string extension = fs::path(file).extension().string();
    if (extension.empty())
        return {};
    CString wanted = CString::FromUtf8(extension);
    wanted.Remove(u'.');
    wanted.MakeLower();
    std::string result;
    for (const CString& entry : folders) {
        const int bar = entry.Find(u'|');
        CString key = bar < 0 ? entry : entry.Left(bar);
        key.MakeLower();
        if (key == wanted)
            result = bar < 0 ? std::string() : entry.Mid(bar + 1).ToUtf8();
    }
    return result;
}

PublishResult PublishProject(const CExtensionLibrary& library, CProject project, const std::string& projectPath,
                             const std::string& folder, bool replaceForeignPages)
{
    PublishOptions options;
    options.replaceForeignPages = replaceForeignPages;
    return PublishProject(library, std::move(project), projectPath, folder, options);
}

PublishResult PublishProject(const CExtensionLibrary& library, CProject project, const std::string& projectPath,
                             const std::string& folder, const PublishOptions& options)
{
    const bool replaceForeignPages = options.replaceForeignPages;
    const fs::path root(folder);
    const fs::path projectFolder = fs::absolute(projectPath).parent_path();
    CStringArray fonts;
    bool serverSide = false;
    std::vector<ObjectOutput> outputs;
    PublishResult result;
    CStructuredData structuredData(options.location);
    // The feed is the first event list's calendar, as export writes it.
    const CRecordBytes feedRecord = options.feed && !project.m_objects.empty() ? project.m_objects.front().record : CRecordBytes();

    for (PlacedObject& placed : project.m_objects) {
        int dataSource = 0;
        std::string table;
        PreparedEvents prepared = PrepareEvents(
            placed.id, placed.record.Bytes(), project, projectPath, options.upcomingFrom,
            [&](const EventValues& event) { structuredData.Add(event); }, result.warnings);
        if (!prepared.record.empty())
            placed.record = CRecordBytes(std::move(prepared.record));
        {
            const ExtensionRecord record = ExtensionRecord::Decode(placed.record.Bytes(), ExtensionRecord::Events::LeftInPlace);
            dataSource = record.DataSource();
            table = record.Value("m_strTable").text.ToUtf8();
        }
        serverSide = serverSide || readsOnServer(dataSource);
        auto object = OpenObject(library, project, placed);
        // The object holds its settings now; a long event list would otherwise be in memory twice.
        placed.record = {};
        std::optional<LocalSource> source;
        if (readsLocalFile(dataSource))
            source = LocalSource{placed.id, dataSource, anchorFileName(*object, projectFolder), table};
        const CString id = CString::FromUtf8("docket" + std::to_string(placed.id));
        ObjectOutput output;
        output.id = id;
        output.html = WithElementId(object->GetHtml(u"").view(), id.view());
        output.css = WithElementId(object->GetCSS().view(), id.view());
        output.header = headerOf(*object, source ? &*source : nullptr, result.warnings);
        if (prepared.assetAfterwards)
            object->SetAssetFileName(0, CString::FromUtf8(*prepared.assetAfterwards));
        prepared.file.reset();
        object->IncludeFonts(fonts);
        for (int i = 0; i < object->GetAssetCount(); ++i) {
            // A file that cannot be read has been named in a warning already, and is not copied.
            const std::string name = object->GetAssetFileName(i).ToUtf8();
            if (name.empty())
                continue;
            fs::path file(name);
            if (file.is_relative())
                file = projectFolder / file;
            std::error_code error;
            if (!fs::is_regular_file(file, error))
                continue;
            const fs::path sub = checkedSubFolder(PublishSubFolder(project.m_publishFolders, name));
            output.assets.push_back({file, sub / file.filename()});
        }
        // The script block of a long list is the largest text; the object's own copy of the events
        // goes as soon as it is made.
        object.reset();
        outputs.push_back(std::move(output));
    }

    const std::string pageName = serverSide ? "index.php" : "index.html";
    const std::string otherName = serverSide ? "index.html" : "index.php";
    const fs::path pagePath = root / pageName;
    const fs::path otherPath = root / otherName;
    std::set<std::string> published = publishedPages(root);
    std::error_code error;
    // An author's own page in the folder is neither replaced nor removed without being asked to.
    for (const fs::path& page : {pagePath, otherPath}) {
        const std::string name = page.filename().string();
        if (fs::exists(fs::symlink_status(page, error)) && !published.count(name) && !replaceForeignPages)
            throw FileError(page.string() + ": a page that brindle did not publish is in the way; move it, or "
                            "publish with --force to replace it");
    }
    // The author's own calendar file is no more ours to replace than a page.
    const fs::path feedPath = root / kFeedFileName;
    if (options.feed && fs::exists(fs::symlink_status(feedPath, error)) && !published.count(kFeedFileName) &&
        !replaceForeignPages)
        throw FileError(feedPath.string() + ": a calendar that brindle did not publish is in the way; move it, or "
                        "publish with --force to replace it");

    const CPublishFolder publishFolder(root);
    for (const ObjectOutput& output : outputs) {
        for (const Asset& asset : output.assets) {
            // A file that lies inside the publish folder already may be its own copy.
            if (fs::equivalent(asset.source, root / asset.target, error) &&
                fs::is_regular_file(fs::symlink_status(root / asset.target, error)))
                continue;
            error.clear();
            publishFolder.Copy(asset.source, asset.target);
        }
    }

    PageFrameOptions frameOptions;
    // Through the framework's text, so a file name that is no valid UTF-8 gives valid UTF-8.
    frameOptions.title = CString::FromUtf8(options.title ? *options.title : fs::path(projectPath).stem().string()).ToUtf8();
    frameOptions.lang = options.lang;
    if (options.feed)
        frameOptions.feed = WriteFeed(feedRecord, project, projectPath, root, result.warnings);
    const CPageFrame frame(frameOptions);
    const std::string head = frame.Head();
    constexpr std::string_view styleOpen = "<style>\r\n";
    constexpr std::string_view styleClose = "</style>\r\n";
    const std::string body = frame.BodyOpen(structuredData.ScriptBlock());
    const std::string end = frame.BodyClose();

    bool anyCss = false;
    for (const ObjectOutput& output : outputs)
        anyCss = anyCss || !output.css.empty();
    // The page goes to the file as it is converted, a piece at a time.
    const auto writePage = [&](const PieceWriter& write) {
        CUtf8Stream page(write);
        page.Append(head);
        if (anyCss) {
            page.Append(styleOpen);
            for (const ObjectOutput& output : outputs)
                page.Append(output.css);
            page.Append(styleClose);
        }
        for (ObjectOutput& output : outputs) {
            page.AppendWithElementId(output.header.view(), output.id.view());
            const CString written = std::move(output.header);  // its memory goes now
        }
        page.Append(body);
        for (const ObjectOutput& output : outputs)
            page.Append(output.html);
        page.Append(end);
        page.Flush();
    };

    const auto writeRecord = [&] {
        std::string text;
        for (const std::string& name : published)
            text += name + "\n";
        WriteFileAtomically((root / kPublishedRecord).string(), text);
    };
    // The record names only pages that are on the disk, so it is written once the page is there.
    // A record that cannot be written then takes a new page with it: a page that the record does
    // not name would be taken for the author's own by the next publication.
    const bool pageWasOurs = published.count(pageName) != 0;
    WriteFileAtomically(pagePath.string(), writePage);
    published.insert(pageName);
    // The feed, when there is one, was written before the page.
    if (!frameOptions.feed.empty())
        published.insert(kFeedFileName);
    try {
        writeRecord();
    } catch (const HostError&) {
        if (!pageWasOurs)
            fs::remove(pagePath, error);
        throw;
    }
    // A page of the other kind left by an earlier publication would be served in place of this
    // one by many web servers.
    fs::remove(otherPath, error);
    if (error)
        throw HostError(otherPath.string() + ": " + error.message());
    if (published.erase(otherName) != 0)
        writeRecord();
    result.page = pagePath.string();
    return result;
}
