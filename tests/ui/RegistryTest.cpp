// The per-user registry file and the application profile on top of it.

#include "platform/system/CRegistryKey.h"
#include "platform/system/CWinApp.h"
#include "platform/system/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

// Exercises the registry functions, the key class and the application profile against a real file
// on disk. The file's place follows from XDG_CONFIG_HOME, so the fixture points that variable at a
// new temporary directory before each test, then restores it and deletes the directory. Each test
// thus starts with an empty registry and leaves the user's own untouched. What one key object
// writes is mostly read back through another, or through the plain functions, to show that the
// data is shared and not held by the object.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the six X characters in place with the name
        // it chose.
        char pattern[] = "/tmp/docket-registry-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        // Copied into a string, since the pointer from getenv may not stay valid after setenv. An
        // unset variable is kept as empty text, which TearDown turns back into unset.
        m_saved = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
        setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
    }
    void TearDown() override
    {
        if (m_saved.empty()) unsetenv("XDG_CONFIG_HOME");
        else setenv("XDG_CONFIG_HOME", m_saved.c_str(), 1);
        std::filesystem::remove_all(m_root);
    }

    // Folds every failure into the text "<missing>", so a test can compare one string. The size
    // passed in is in bytes: 260 units are 520 bytes.
    static CString Read(CRegistryKey& key, LPCWSTR name)
    {
        char16_t buffer[260] = {};
        DWORD size = sizeof buffer;
        if (key.QueryValue(name, buffer, &size) != ERROR_SUCCESS) return u"<missing>";
        return CString(buffer);
    }

    std::filesystem::path m_root;
    std::string m_saved;
};

TEST_F(RegistryTest, CreatedKeysAndValuesArePersistedPrivately)
{
    {
        CRegistryKey key;
        DWORD disposition = 0;
        ASSERT_EQ(key.Create(HKEY_CURRENT_USER, u"Software\\Brindle\\Brindle\\URL_History", nullptr,
                             REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &disposition),
                  ERROR_SUCCESS);
        EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
        // The value comes first and the name second.
        EXPECT_EQ(key.SetValue(u"http://example.org/|", u"URL_History0"), ERROR_SUCCESS);
        // Quotes, a backslash and a line break would each upset a file of quoted text on single
        // lines unless escaped; the last symbol takes two UTF-16 units.
        EXPECT_EQ(key.SetValue(u"Ünïcødé \"quoted\" \\ back\nline 𝄞|x", u"URL_History1"), ERROR_SUCCESS);
    }
    const std::filesystem::path file = m_root / "config" / "brindle" / "registry";
    ASSERT_TRUE(std::filesystem::exists(file));
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // 0600 lets the owner read and write and gives group and others nothing.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(AfxGetRegistryFilePath(), CString::FromUtf8(file.string()));

    // Read back through a new key, with the path in other letter case.
    CRegistryKey again;
    DWORD disposition = 0;
    ASSERT_EQ(again.Create(HKEY_CURRENT_USER, u"software\\BRINDLE\\brindle\\url_history", nullptr, 0, KEY_ALL_ACCESS,
                           nullptr, &disposition),
              ERROR_SUCCESS);
    // Key names ignore letter case, so this finds the key made above instead of creating a second
    // one. The value names below do the same.
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    EXPECT_EQ(Read(again, u"URL_History0"), CString(u"http://example.org/|"));
    EXPECT_EQ(Read(again, u"url_history1"), CString(u"Ünïcødé \"quoted\" \\ back\nline 𝄞|x"));
    EXPECT_EQ(Read(again, u"URL_History2"), CString(u"<missing>"));
}

TEST_F(RegistryTest, ValuesKeepTheirTypeAndExactBytes)
{
    CRegistryKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, u"Software\\Test"), ERROR_SUCCESS);
    // The stored size includes the terminator.
    ASSERT_EQ(key.SetValue(u"abc", u"Text"), ERROR_SUCCESS);
    DWORD type = 0;
    DWORD size = 0;
    // With no data buffer the call reports only the type and the size.
    EXPECT_EQ(RegQueryValueExW(key, u"Text", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    // Three letters and the terminator are four units of two bytes each, so 8.
    EXPECT_EQ(size, 8u);
    const BYTE blob[] = {0, 1, 2, 0xFE, 0xFF};
    ASSERT_EQ(RegSetValueExW(key, u"Blob", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDWORDValue(u"Count", 0xDEADBEEF), ERROR_SUCCESS);
    // A REG_SZ whose bytes are not one terminated text is kept byte for byte too.
    const char16_t odd[] = {u'a', 0, u'b'};
    ASSERT_EQ(RegSetValueExW(key, u"Odd", 0, REG_SZ, reinterpret_cast<const BYTE*>(odd), sizeof odd), ERROR_SUCCESS);

    CRegistryKey reader;
    ASSERT_EQ(reader.Open(HKEY_CURRENT_USER, u"Software\\Test"), ERROR_SUCCESS);
    BYTE data[16] = {};
    // The size goes in as the room in the buffer and comes out as the bytes stored, so it must be
    // set again before each query.
    size = sizeof data;
    EXPECT_EQ(RegQueryValueExW(reader, u"Blob", nullptr, &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    ASSERT_EQ(size, sizeof blob);
    EXPECT_TRUE(std::equal(blob, blob + sizeof blob, data));
    DWORD count = 0;
    EXPECT_EQ(reader.QueryDWORDValue(u"Count", count), ERROR_SUCCESS);
    EXPECT_EQ(count, 0xDEADBEEFu);
    char16_t back[4] = {};
    size = sizeof back;
    EXPECT_EQ(RegQueryValueExW(reader, u"Odd", nullptr, &type, reinterpret_cast<BYTE*>(back), &size), ERROR_SUCCESS);
    // 6 bytes, as written: no terminator is added to the count.
    EXPECT_EQ(size, sizeof odd);
    // This unit lies behind the embedded zero, where a comparison as text would have stopped.
    EXPECT_EQ(back[2], u'b');

    // Too small a buffer: the size needed and no partial text.
    char16_t tiny[2] = {u'x', u'x'};
    // Room for 4 bytes where 8 are needed. The call reports 8 and makes the buffer an empty text,
    // replacing the x put there beforehand.
    size = sizeof tiny;
    EXPECT_EQ(reader.QueryValue(u"Text", tiny, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(tiny[0], 0);
}

TEST_F(RegistryTest, MissingKeysBadHandlesAndDeletion)
{
    CRegistryKey key;
    EXPECT_EQ(key.Open(HKEY_CURRENT_USER, u"Software\\Nowhere"), ERROR_FILE_NOT_FOUND);
    // A failed Open leaves the handle null. Setting a value then fails, but Close still succeeds.
    EXPECT_EQ(key.m_hKey, nullptr);
    EXPECT_EQ(key.SetValue(u"x", u"y"), ERROR_INVALID_HANDLE);
    EXPECT_EQ(key.Close(), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(0x1234)), ERROR_INVALID_HANDLE);
    HKEY machine = nullptr;
    // The current user's root works throughout these tests, while the machine root is refused like
    // an invalid handle.
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &machine, nullptr),
              ERROR_INVALID_HANDLE);

    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, u"Software\\A\\B"), ERROR_SUCCESS);
    ASSERT_EQ(key.SetValue(u"1", u"v"), ERROR_SUCCESS);
    CRegistryKey parent;
    // Creating A\B also created A on the way, so the parent can be opened on its own.
    EXPECT_EQ(parent.Open(HKEY_CURRENT_USER, u"Software\\A"), ERROR_SUCCESS);
    EXPECT_EQ(key.DeleteValue(u"v"), ERROR_SUCCESS);
    EXPECT_EQ(key.DeleteValue(u"v"), ERROR_FILE_NOT_FOUND);
    // Deleting A takes its subkey B along, even though key and parent still have both open. On
    // Windows this function refuses a key that has subkeys.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\A"), ERROR_SUCCESS);
    CRegistryKey gone;
    EXPECT_EQ(gone.Open(HKEY_CURRENT_USER, u"Software\\A\\B"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, DamagedLinesAreSkippedAndTheRestIsRead)
{
    const std::filesystem::path dir = m_root / "config" / "brindle";
    std::filesystem::create_directories(dir);
    // Three bad lines stand between two good ones: a text without its closing quote, a line of no
    // known form and hex data that is not hex.
    std::ofstream(dir / "registry") << "[Software\\Test]\n"
                                       "\"Good\"=sz:\"yes\"\n"
                                       "\"Broken\"=sz:\"no end\n"
                                       "garbage line\n"
                                       "\"Hex\"=hex(3):zz\n"
                                       "\"Also\"=dword:0000002a\n";
    CRegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, u"Software\\Test"), ERROR_SUCCESS);
    EXPECT_EQ(Read(key, u"Good"), CString(u"yes"));
    EXPECT_EQ(Read(key, u"Broken"), CString(u"<missing>"));
    DWORD v = 0;
    EXPECT_EQ(key.QueryDWORDValue(u"Also", v), ERROR_SUCCESS);
    // 0x2a is 42. The entry stands after the bad lines, so reading it shows that they did not end
    // the parsing.
    EXPECT_EQ(v, 42u);
}

TEST_F(RegistryTest, ProfileIsASectionOfTheApplicationsKey)
{
    CWinApp app(u"Brindle");
    app.SetRegistryKey(u"Brindle Software");
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_EQ(app.GetProfileString(u"Settings", u"LastExpanded"), CString());
    EXPECT_EQ(app.GetProfileString(u"Settings", u"LastExpanded", u"none"), CString(u"none"));
    EXPECT_TRUE(app.WriteProfileString(u"Settings", u"LastExpanded", u"News"));
    EXPECT_EQ(app.GetProfileString(u"Settings", u"LastExpanded"), CString(u"News"));
    // The path is built from Software, the registry key, the application's name and the section.
    EXPECT_EQ(app.GetSectionKeyPath(u"Settings"), CString(u"Software\\Brindle Software\\Brindle\\Settings"));

    CRegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, u"Software\\Brindle Software\\Brindle\\Settings"), ERROR_SUCCESS);
    EXPECT_EQ(Read(key, u"LastExpanded"), CString(u"News"));

    EXPECT_TRUE(app.WriteProfileInt(u"Settings", u"Count", -5));
    // The result is unsigned: -5 comes back as 4294967291, and the cast restores the sign.
    EXPECT_EQ(static_cast<int>(app.GetProfileInt(u"Settings", u"Count", 0)), -5);
    EXPECT_EQ(app.GetProfileInt(u"Settings", u"Missing", 7), 7u);
    // A null text deletes the entry, so the next read falls back to its default.
    EXPECT_TRUE(app.WriteProfileString(u"Settings", u"LastExpanded", nullptr));
    EXPECT_EQ(app.GetProfileString(u"Settings", u"LastExpanded", u"gone"), CString(u"gone"));
    {
        // The newest application object becomes the current one, and the outer one is current
        // again when this block ends.
        CWinApp inner(u"Other");
        EXPECT_EQ(AfxGetApp(), &inner);
    }
    EXPECT_EQ(AfxGetApp(), &app);
}

TEST_F(RegistryTest, ProfileTextOfAnOddByteCountKeepsEveryByteAndItsTerminator)
{
    CWinApp app(u"Brindle");
    app.SetRegistryKey(u"Brindle Software");
    CRegistryKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, app.GetSectionKeyPath(u"Settings")), ERROR_SUCCESS);
    // Four whole units and one stray byte, as another program may have written it.
    const BYTE bytes[] = {'N', 0, 'e', 0, 'w', 0, 's', 0, 'X'};
    ASSERT_EQ(RegSetValueExW(key, u"LastExpanded", 0, REG_SZ, bytes, sizeof bytes), ERROR_SUCCESS);
    const CString value = app.GetProfileString(u"Settings", u"LastExpanded");
    // The stray ninth byte is completed with a zero byte to make the unit X, giving five
    // characters.
    EXPECT_EQ(value, CString(u"NewsX"));
    // The terminator must follow at index 5, after the completed unit.
    EXPECT_EQ(value.GetString()[value.GetLength()], u'\0');
}

}  // namespace
