#include "platform/system/Shell.h"

#include "platform/base/CString.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

// The result code comes back in the form of a handle. The detour through intptr_t is needed
// because a 64-bit pointer cannot be cast straight to an int.
int Result(HINSTANCE h) { return static_cast<int>(reinterpret_cast<std::intptr_t>(h)); }

std::string Read(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A folder with an xdg-open of its own first on PATH, which writes the arguments it receives (one
// a line) into a file beside it, as the desktop's opener would receive them; beside it an xdg-mime
// that knows PDF files and names the program in the file `viewer` as theirs (none without it).
class DesktopOpener : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto bin = folder.path() / "bin";
        std::filesystem::create_directory(bin);
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\nfor a; do printf '%s\\n' \"$a\"; done >\"" << record.string()
                                        << ".part\"\nmv \"" << record.string() << ".part\" \"" << record.string()
                                        << "\"\n";
        ::chmod((bin / "xdg-open").c_str(), 0755);
        std::ofstream(bin / "xdg-mime") << "#!/bin/sh\ncase \"$1 $2\" in\n"
                                        << "'query filetype') echo application/pdf ;;\n"
                                        << "'query default') [ \"$3\" = application/pdf ] && cat \"" << viewer.string()
                                        << "\" 2>/dev/null ;;\nesac\nexit 0\n";
        ::chmod((bin / "xdg-mime").c_str(), 0755);
        std::ofstream(viewer) << "viewer.desktop\n";
        const char* old = std::getenv("PATH");
        savedPath = old ? old : "";
        ::setenv("PATH", (bin.string() + ":" + savedPath).c_str(), 1);
        savedCwd = std::filesystem::current_path();
        std::filesystem::current_path(folder.path());
        std::ofstream(folder.path() / "Docket.pdf") << "%PDF-1.4\n";
        std::ofstream(folder.path() / "-help.pdf") << "%PDF-1.4\n";
    }
    void TearDown() override
    {
        std::filesystem::current_path(savedCwd);
        ::setenv("PATH", savedPath.c_str(), 1);
    }

    // What the opener was started with, once it has run; empty when it never ran. The opener is a
    // detached script: on a loaded machine it may take seconds to start.
    std::string Opened(std::chrono::milliseconds wait = std::chrono::milliseconds(20000)) const
    {
        const auto until = std::chrono::steady_clock::now() + wait;
        while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return std::filesystem::exists(record) ? Read(record) : std::string();
    }

    const test_support::TemporaryFolder folder{"docket-shell"};
    const std::filesystem::path record = folder.path() / "opened";
    const std::filesystem::path viewer = folder.path() / "viewer";
    std::string savedPath;
    std::filesystem::path savedCwd;
};

}  // namespace

TEST(ShellExecute, AnInstalledHandlerSeesTheWholeRequestUntilItIsReplaced)
{
    ShellRequest seen;
    CString file;
    const ShellHandler before = AfxSetShellHandler([&](const ShellRequest& request) {
        seen = request;
        // Copied while the request is being handled, so the check after the call does not depend
        // on how long the request's own text lives.
        file = request.file;
        return 33;
    });
    EXPECT_FALSE(before);
    // The handler's 33 must come back unchanged as the result.
    EXPECT_EQ(Result(ShellExecuteW(nullptr, u"open", u"/opt/Docket.pdf", nullptr, nullptr, 1)), 33);
    EXPECT_EQ(file, CString(u"/opt/Docket.pdf"));
    EXPECT_EQ(CString(seen.operation), CString(u"open"));
    EXPECT_EQ(seen.parameters, nullptr);
    EXPECT_EQ(seen.directory, nullptr);
    EXPECT_EQ(seen.show, 1);

    // The empty handler brings back the desktop: a missing document is reported, not opened.
    EXPECT_TRUE(AfxSetShellHandler(before));
    EXPECT_EQ(Result(ShellExecuteW(nullptr, u"open", u"/nonexistent-folder/Docket.pdf", nullptr, nullptr, 1)),
              SE_ERR_PNF);
}

TEST_F(DesktopOpener, AnExistingDocumentGoesToTheOpenerAsAnAbsolutePath)
{
    const std::string absolute = (folder.path() / "Docket.pdf").string();
    const CString here = CString::FromUtf8(folder.path().string());
    struct Case {
        LPCWSTR operation;
        CString file;
        CString directory;  // empty: none
        std::string expected;
    };
    // A null operation and "OPEN" both count as "open". Relative names must arrive as full paths,
    // while a web address goes through unchanged, with its '?' and '&'.
    const Case cases[] = {
        {u"open", u"Docket.pdf", u"", absolute},
        {nullptr, CString::FromUtf8(absolute), u"", absolute},
        {u"OPEN", u"Docket.pdf", here, absolute},
        // A name that begins with '-' must not read as one of the opener's options.
        {u"open", u"-help.pdf", u"", (folder.path() / "-help.pdf").string()},
        {u"open", u"https://example.org/docket?a=1&b=2", u"", "https://example.org/docket?a=1&b=2"},
    };
    for (const Case& c : cases) {
        // Without this, Opened would find the record of the case before and return at once.
        std::filesystem::remove(record);
        const LPCWSTR directory = c.directory.IsEmpty() ? nullptr : c.directory.GetString();
        // The parameters are for programs, not documents, so "--unused" must not reach the opener.
        EXPECT_EQ(Result(ShellExecuteW(nullptr, c.operation, c.file, u"--unused", directory, 1)), kShellOpened)
            << c.expected;
        // The script writes one line for each argument, so this also proves that the opener got
        // exactly one.
        EXPECT_EQ(Opened(), c.expected + "\n");
    }
}

TEST_F(DesktopOpener, WhatCannotBeOpenedIsReportedAndNothingStarts)
{
    struct Case {
        LPCWSTR operation;
        LPCWSTR file;
        int expected;
    };
    const Case cases[] = {
        {u"open", u"Missing.pdf", SE_ERR_FNF},
        {u"open", u"no-such-folder/Docket.pdf", SE_ERR_PNF},
        {u"open", u"", SE_ERR_FNF},
        {u"open", nullptr, SE_ERR_FNF},
        {u"print", u"Docket.pdf", SE_ERR_NOASSOC},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Result(ShellExecuteW(nullptr, c.operation, c.file, nullptr, nullptr, 1)), c.expected)
            << CString(c.file ? c.file : u"(null)").ToUtf8();
    EXPECT_EQ(Opened(std::chrono::milliseconds(200)), "");

    // With no program for PDF files the opener is not started: it would fail unseen.
    std::filesystem::remove(viewer);
    EXPECT_EQ(Result(ShellExecuteW(nullptr, u"open", u"Docket.pdf", nullptr, nullptr, 1)), SE_ERR_NOASSOC);
    EXPECT_EQ(Opened(std::chrono::milliseconds(200)), "");
    // An address goes to the opener all the same: a browser takes it.
    EXPECT_EQ(Result(ShellExecuteW(nullptr, u"open", u"https://example.org/", nullptr, nullptr, 1)), kShellOpened);
    EXPECT_EQ(Opened(), "https://example.org/\n");

    // Without an opener on PATH nothing can open the document.
    ::setenv("PATH", "/nonexistent", 1);
    EXPECT_EQ(Result(ShellExecuteW(nullptr, u"open", u"Docket.pdf", nullptr, nullptr, 1)), SE_ERR_NOASSOC);
}
