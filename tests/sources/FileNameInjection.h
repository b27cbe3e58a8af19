#pragma once
// File names that try to add attributes to the connection string, among them a DRIVER that is a
// library which marks its own loading. Shared by the test programs of both ODBC configurations,
// since the refusal must not depend on which drivers are registered.

#include "sources/AccessDatabase.h"
#include "tests/sources/OdbcTestEnvironment.h"
#include "tests/sources/TestTableList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

inline void ExpectNoFileNameAddsConnectionAttributes()
{
    namespace fs = std::filesystem;
    const fs::path scratch = OdbcTestEnvironment::Scratch() / "injection";
    const fs::path marker = scratch / "library-was-loaded";
    const fs::path library = OdbcTestEnvironment::LoadMarkerLibrary();
    fs::create_directories(scratch);
    ::setenv("DOCKET_LOAD_MARKER", marker.c_str(), 1);
    // A real database in front of the ';', so that only the added attribute can go wrong.
    fs::copy_file(OdbcTestEnvironment::Fixtures() / "events.mdb", scratch / "x.mdb", fs::copy_options::overwrite_existing);

    const std::string base = (scratch / "x.mdb").string();
    const std::string names[] = {
        base + ";DRIVER=" + library.string(),
        base + ";DRIVER={" + library.string() + "}",
        base + ";Driver=" + library.string() + ";",
        (scratch / "{x}.mdb").string(),
        (scratch / "x}.mdb").string(),
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Each name also names an existing file, so that the listing gets as far as connecting.
        fs::create_directories(fs::path(name).parent_path());
        fs::copy_file(scratch / "x.mdb", name, fs::copy_options::overwrite_existing);
        const CString file = CString::FromUtf8(name);
        const CString refusal = u"The database file name '" + file +
                                u"' holds ';', '{' or '}', which the Access driver cannot be given. Rename "
                                u"the file or its folder without these characters.";

        MessageBoxRecorder boxes;
        CStringArray rows;
        EXPECT_EQ(ReadAccessTable(file, u"Events", rows), 0);
        EXPECT_EQ(rows.GetSize(), 0);
        TestTableList list;
        CString table = u"Events";
        ListAccessTables(file, table, list);
        EXPECT_TRUE(list.m_entries.empty());
        EXPECT_EQ(table, u"Events");
        ASSERT_EQ(boxes.m_texts.size(), 2u);
        EXPECT_EQ(boxes.m_texts[0].ToUtf8(), refusal.ToUtf8());
        EXPECT_EQ(boxes.m_texts[1].ToUtf8(), refusal.ToUtf8());
        EXPECT_EQ(boxes.m_types[0] & MB_ICONMASK, MB_ICONEXCLAMATION);
        EXPECT_FALSE(fs::exists(marker)) << "the driver manager loaded a library the file name named";
    }
    ::unsetenv("DOCKET_LOAD_MARKER");
}
