#include "platform/db/CDatabase.h"

#include "platform/db/CDBException.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The value of attribute key in an ODBC connection string ("KEY=value;KEY={value};..."), compared
// without regard to case.
std::optional<CString> attributeOf(const CString& connect, const char16_t* key)
{
    const std::u16string_view s = connect.view();
    std::size_t pos = 0;
    while (pos < s.size()) {
        const std::size_t equals = s.find(u'=', pos);
        if (equals == std::u16string_view::npos)
            return std::nullopt;
        CString name(s.substr(pos, equals - pos));
        name.Trim();
        std::size_t valueStart = equals + 1;
        CString value;
        std::size_t next = 0;
        if (valueStart < s.size() && s[valueStart] == u'{') {
            // Braced value: '}}' stands for one '}'.
            std::size_t i = valueStart + 1;
            for (; i < s.size(); ++i) {
                if (s[i] != u'}') {
                    value += s[i];
                } else if (i + 1 < s.size() && s[i + 1] == u'}') {
                    value += u'}';
                    ++i;
                } else {
                    break;
                }
            }
            next = s.find(u';', i);
        } else {
            next = s.find(u';', valueStart);
            value = CString(s.substr(valueStart, next == std::u16string_view::npos ? next : next - valueStart));
        }
        if (name.CompareNoCase(key) == 0)
            return value;
        if (next == std::u16string_view::npos)
            return std::nullopt;
        pos = next + 1;
    }
    return std::nullopt;
}

[[noreturn]] void throwFileError(const char16_t* format, const CString& path)
{
    CString text;
    text.Format(format, path);
    throw CDBException(odbc::kError, text, u"State:HY000,Native:0,Origin:[Docket][Database file check]");
}

// A Jet database starts with a header page that names its engine; the page size follows from
// the version byte, and the file is a whole number of pages.
bool looksLikeJetDatabase(int fd, off_t size)
{
    std::array<unsigned char, 0x15> header{};
    if (::pread(fd, header.data(), header.size(), 0) != static_cast<ssize_t>(header.size()))
        return false;
    static constexpr unsigned char kMagic[4] = {0x00, 0x01, 0x00, 0x00};
    if (std::memcmp(header.data(), kMagic, sizeof kMagic) != 0)
        return false;
    const char* engine = reinterpret_cast<const char*>(header.data() + 4);
    if (std::memcmp(engine, "Standard Jet DB", 15) != 0 && std::memcmp(engine, "Standard ACE DB", 15) != 0)
        return false;
    const off_t pageSize = header[0x14] == 0 ? 2048 : 4096;
    // The header page, the free-space map and the catalog table at least.
    return size >= 3 * pageSize && size % pageSize == 0;
}

}  // namespace

CDatabase::~CDatabase()
{
    Close();
}

BOOL CDatabase::OpenEx(LPCTSTR connect, DWORD /*options*/)
{
    Close();
    m_strConnect = connect ? connect : u"";
    if (m_strConnect.Left(5).CompareNoCase(u"ODBC;") == 0)
        m_strConnect = m_strConnect.Mid(5);

    m_henv = odbc::AllocEnvironment();
    m_hdbc = odbc::AllocConnection(m_henv);
    if (!m_hdbc) {
        CDBException error(odbc::kError);
        error.BuildErrorString(this, nullptr);
        Close();
        throw error;
    }

    try {
        checkDatabaseFile();
    } catch (...) {
        Close();
        throw;
    }

    const RETCODE rc = odbc::DriverConnect(m_hdbc, m_strConnect.ToUtf8());
    if (rc == odbc::kNoData) {
        Close();
        return FALSE;
    }
    if (!odbc::Succeeded(rc)) {
        CDBException error(rc);
        error.BuildErrorString(this, nullptr);
        Close();
        throw error;
    }
    m_bConnected = true;
    return TRUE;
}

void CDatabase::Close()
{
    if (m_bConnected)
        odbc::Disconnect(m_hdbc);
    m_bConnected = false;
    odbc::FreeConnection(m_hdbc);
    m_hdbc = nullptr;
    odbc::FreeEnvironment(m_henv);
    m_henv = nullptr;
}

// The Access driver here "connects" to an empty or foreign file and reports a missing one only on
// stderr, so a file it would accept silently is refused with a readable error first. The check
// runs for every connection that names a database file, whatever name the driver is registered
// under, and before the driver manager has loaded anything.
void CDatabase::checkDatabaseFile() const
{
    const std::optional<CString> path = attributeOf(m_strConnect, u"DBQ");
    if (!path)
        return;

    const std::string file = path->ToUtf8();
    struct stat st {};
    if (path->IsEmpty())
        throwFileError(u"Could not find file '%s'.", *path);
    if (::stat(file.c_str(), &st) != 0) {
        if (errno == EACCES)
            throwFileError(u"Could not use '%s'; file already in use or permission denied.", *path);
        throwFileError(u"Could not find file '%s'.", *path);
    }
    if (S_ISDIR(st.st_mode))
        throwFileError(u"'%s' is a folder, not a database file.", *path);
    // Opening a pipe would wait for its writer, and the driver would wait with it.
    if (!S_ISREG(st.st_mode))
        throwFileError(u"'%s' is a pipe, device or socket, not a database file.", *path);
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throwFileError(u"Could not use '%s'; file already in use or permission denied.", *path);
    const bool jet = looksLikeJetDatabase(fd, st.st_size);
    ::close(fd);
    if (!jet)
        throwFileError(u"Unrecognized database format '%s'.", *path);
}
