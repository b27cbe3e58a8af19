// Where the help document is looked for, and that the module's own file is never opened as it.

#include "editor/HelpDocument.h"
#include "platform/system/Shell.h"
#include "tests/support/CStringPrinter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(HelpDocumentTest, TheModuleSuffixBecomesPdfAtTheEndOfTheNameOnly)
{
    struct Case {
        LPCWSTR module;
        LPCWSTR help;
    };
    const Case cases[] = {
        {u"/opt/brindle/Docket.ubrx", u"/opt/brindle/Docket.pdf"},
        {u"/opt/brindle/Docket.brx", u"/opt/brindle/Docket.pdf"},
        {u"/opt/brindle/Docket.brx64", u"/opt/brindle/Docket.pdf"},  // never Docket.pdf64
        {u"C:\\Brindle\\Docket.brx64", u"C:\\Brindle\\Docket.pdf"},
        {u"/opt/Docket.UBRX", u"/opt/Docket.pdf"},
        {u"/opt/Docket.Brx64", u"/opt/Docket.pdf"},
        // A folder named like a module keeps its name.
        {u"/home/a/my.brx64 files/Docket.ubrx", u"/home/a/my.brx64 files/Docket.pdf"},
        // Nothing to replace: no document rather than the module itself.
        {u"/opt/brindle/Docket.so", u""},
        {u"/opt/brindle.ubrx/Docket", u""},
        {u"/opt/.ubrx", u""},
        {u"", u""},
    };
    for (const Case& c : cases) EXPECT_EQ(HelpDocumentPath(c.module), CString(c.help)) << CString(c.module).ToUtf8();
}

TEST(HelpDocumentTest, AProgramThatIsNoModuleOpensNothing)
{
    // This test program's own file has no module suffix: its help would be the program itself.
    std::vector<CString> opened;
    const ShellHandler previous = AfxSetShellHandler([&](const ShellRequest& request) {
        opened.emplace_back(request.file);
        return kShellOpened;
    });
    OpenHelpDocument();
    AfxSetShellHandler(previous);
    EXPECT_TRUE(opened.empty());
}

}  // namespace
