// The per-user registry file. Layout, one key per section, values in the order written:
//
//   [Software\Brindle\Docket\URL_History]
//   "URL_History0"=sz:"http://example.org/|"
//   "Count"=dword:00000010
//   "Blob"=hex(3):00,ff
//
// Texts are UTF-8 with \\ \" \n \r \t \xHH escapes (\uHHHH for a lone surrogate), so any UTF-16
// content survives the round trip. A line that cannot be read is skipped.

#include "platform/system/Registry.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// An open handle carries only a path, no cached values, so it stays usable while the key changes
// and each call looks the key up again in a freshly loaded store.
struct HKEY__ {
    std::u16string path;  // as first written, '\' between names; empty for HKEY_CURRENT_USER
};

namespace {

// The bytes are kept as given. Texts are UTF-16 with the low byte first and include a terminator
// only if the caller wrote one.
struct Value {
    std::u16string name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

// Names in values are unique ignoring case because entries are added only through Put. The path
// keeps its letter case for writing, while the map key is the lower-cased form.
struct Key {
    std::u16string path;
    std::vector<Value> values;
};

using Store = std::map<std::u16string, Key>;  // by lower-cased path

// Handles given out and not yet closed. PathOf and RegCloseKey look a handle up here before using
// it as a pointer, so an unknown one is refused without being dereferenced.
std::set<HKEY>& OpenKeys()
{
    static std::set<HKEY> keys;
    return keys;
}

// Store compares its map keys exactly, so each path must pass through here before a lookup or
// insertion, or letter case would split one key into two.
std::u16string Lower(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t& c : out) c = ToLowerUnit(c);
    return out;
}

// Names between backslashes, empty names dropped.
std::u16string Normalize(std::u16string_view path)
{
    // "\Software\\Brindle\" becomes "Software\Brindle", so stray separators still lead to the same
    // map key.
    std::u16string out;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(u'\\', start);
        if (end == std::u16string_view::npos) end = path.size();
        if (end > start) {
            if (!out.empty()) out += u'\\';
            out += path.substr(start, end - start);
        }
        // After the last name end equals path.size(), so start goes one past it and the loop ends.
        start = end + 1;
    }
    return out;
}

std::u16string Join(std::u16string_view parent, std::u16string_view sub)
{
    // Only sub is normalized here; parent comes from a handle, whose path is already in that form.
    const std::u16string s = Normalize(sub);
    if (parent.empty()) return s;
    if (s.empty()) return std::u16string(parent);
    return std::u16string(parent) + u'\\' + s;
}

// Value names compare without regard to case.
template <typename Values>
auto FindValue(Values& values, std::u16string_view name)
{
    // Returns the first match or values.end(). The iterator follows the constness of the
    // container, so queries and changes can share this search.
    const std::u16string lname = Lower(name);
    return std::find_if(values.begin(), values.end(), [&](const Value& x) { return Lower(x.name) == lname; });
}

// A value of a name the key holds already takes its place; a new one goes last.
void Put(Key& key, Value v)
{
    // Replacing also takes over the new name's letter case; only the position in the key stays as
    // it was.
    const auto it = FindValue(key.values, v.name);
    if (it != key.values.end()) *it = std::move(v);
    else key.values.push_back(std::move(v));
}

// ---- text codec --------------------------------------------------------------------------------

std::string Quote(std::u16string_view text)
{
    std::string out = "\"";
    char buf[16];
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // Backslash and quote must be escaped for Unquote to find the real end of the text, and
        // line breaks because Load reads one value per line.
        if (c == u'\\') out += "\\\\";
        else if (c == u'"') out += "\\\"";
        else if (c == u'\n') out += "\\n";
        else if (c == u'\r') out += "\\r";
        else if (c == u'\t') out += "\\t";
        else if (c < 0x20 || c == 0x7F) {
            // Exactly two digits, as Unquote expects, so a digit that follows in the text stays
            // separate: unit 1 and then '5' is written \x015.
            std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(c));
            out += buf;
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // A valid pair becomes one code point: D83D DE00 gives 10000 + (3D << 10) + 200 =
            // 1F600 (all hex but the shift).
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // Half a pair has no valid UTF-8 form, so its number is written instead and the unit
            // comes back unchanged.
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
            out += buf;
        } else {
            AppendUtf8(out, c);
        }
    }
    return out + "\"";
}

// Takes both letter cases; -1 stands for anything else, including a string's terminator, which
// lets parsers stop at the end of the text.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted text at pos; pos moves past the closing quote.
bool Unquote(const std::string& line, std::size_t& pos, std::u16string& out)
{
    // Fails on a missing quote, a cut-off escape or a broken UTF-8 sequence. After a failure pos
    // and out are left partway and must not be used.
    out.clear();
    if (pos >= line.size() || line[pos] != '"') return false;
    ++pos;
    while (pos < line.size()) {
        const auto c = static_cast<unsigned char>(line[pos]);
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c == '\\') {
            if (++pos >= line.size()) return false;
            const char e = line[pos++];
            if (e == 'n') out += u'\n';
            else if (e == 'r') out += u'\r';
            else if (e == 't') out += u'\t';
            else if (e == '\\' || e == '"') out += static_cast<char16_t>(e);
            else if (e == 'x' || e == 'u') {
                const int digits = e == 'x' ? 2 : 4;
                unsigned v = 0;
                for (int k = 0; k < digits; ++k) {
                    const int d = pos < line.size() ? HexDigit(line[pos]) : -1;
                    if (d < 0) return false;
                    v = v * 16 + static_cast<unsigned>(d);
                    ++pos;
                }
                out += static_cast<char16_t>(v);
            } else {
                // Not an escape this file writes: a hand-made backslash stands for itself.
                out += u'\\';
                out += static_cast<char16_t>(static_cast<unsigned char>(e));
            }
            continue;
        }
        // UTF-8 sequence.
        char32_t cp = 0;
        // The lead byte holds the top bits and tells how many continuation bytes follow, each
        // adding six bits: E2 82 AC starts with 2, becomes 82, then 20AC (hex).
        int extra = 0;
        if (c < 0x80) cp = c;
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else return false;
        ++pos;
        for (int k = 0; k < extra; ++k) {
            if (pos >= line.size() || (static_cast<unsigned char>(line[pos]) & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (static_cast<unsigned char>(line[pos]) & 0x3F);
            ++pos;
        }
        AppendUtf16(out, cp);
    }
    return false;
}

// A REG_SZ that holds one text and its terminator is written as text.
bool IsPlainText(const Value& v)
{
    // An odd byte count or a text without a terminator cannot be written as sz: without changing
    // its bytes, so it is left to the hex form.
    if (v.type != REG_SZ || v.data.size() < 2 || v.data.size() % 2 != 0) return false;
    const std::size_t units = v.data.size() / 2;
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t c = static_cast<char16_t>(v.data[2 * i] | (v.data[2 * i + 1] << 8));
        // Zero must stand in the last unit and nowhere else: 41 00 00 00 passes, while 41 00 00 00
        // 42 00 00 00 fails at its second unit.
        if ((c == 0) != (i == units - 1)) return false;
    }
    return true;
}

// Picks the most readable form from which ParseValue can rebuild the same type and bytes; hex is
// the fallback for whatever the other two cannot hold.
std::string FormatValue(const Value& v)
{
    std::string line = Quote(v.name) + "=";
    char buf[32];
    if (IsPlainText(v)) {
        std::u16string text;
        // Stops before the terminator, which ParseValue adds again.
        for (std::size_t i = 0; i + 1 < v.data.size() / 2; ++i) {
            text += static_cast<char16_t>(v.data[2 * i] | (v.data[2 * i + 1] << 8));
        }
        return line + "sz:" + Quote(text);
    }
    // A REG_DWORD of any other length falls through to hex(4), which preserves that length.
    if (v.type == REG_DWORD && v.data.size() == 4) {
        // The low byte comes first, so 10 00 00 00 prints as 00000010. The cast keeps the top byte
        // from being shifted into the sign bit of an int.
        const DWORD d = v.data[0] | (v.data[1] << 8) | (v.data[2] << 16) | (static_cast<DWORD>(v.data[3]) << 24);
        std::snprintf(buf, sizeof buf, "dword:%08X", d);
        return line + buf;
    }
    // The type is decimal but the bytes are hex; a value without data ends right after the colon.
    std::snprintf(buf, sizeof buf, "hex(%u):", static_cast<unsigned>(v.type));
    line += buf;
    for (std::size_t i = 0; i < v.data.size(); ++i) {
        std::snprintf(buf, sizeof buf, i ? ",%02x" : "%02x", v.data[i]);
        line += buf;
    }
    return line;
}

bool ParseValue(const std::string& line, Value& v)
{
    // On failure v may be partly filled, so the caller has to discard it.
    std::size_t pos = 0;
    if (!Unquote(line, pos, v.name) || pos >= line.size() || line[pos] != '=') return false;
    const std::string rest = line.substr(pos + 1);
    if (rest.rfind("sz:", 0) == 0) {
        std::size_t p = 3;
        std::u16string text;
        if (!Unquote(rest, p, text)) return false;
        v.type = REG_SZ;
        v.data.clear();
        for (char16_t c : text) {
            v.data.push_back(static_cast<BYTE>(c & 0xFF));
            v.data.push_back(static_cast<BYTE>(c >> 8));
        }
        v.data.push_back(0);
        v.data.push_back(0);
        return true;
    }
    if (rest.rfind("dword:", 0) == 0) {
        char* end = nullptr;
        const unsigned long d = std::strtoul(rest.c_str() + 6, &end, 16);
        // Refuses a number without digits or with anything after them.
        if (end == rest.c_str() + 6 || *end != '\0') return false;
        v.type = REG_DWORD;
        v.data = {static_cast<BYTE>(d), static_cast<BYTE>(d >> 8), static_cast<BYTE>(d >> 16), static_cast<BYTE>(d >> 24)};
        return true;
    }
    if (rest.rfind("hex(", 0) == 0) {
        char* end = nullptr;
        const unsigned long type = std::strtoul(rest.c_str() + 4, &end, 10);
        // The ')' is tested first, so end[1] is read only when the line has not ended at end[0].
        if (!end || end[0] != ')' || end[1] != ':') return false;
        v.type = static_cast<DWORD>(type);
        v.data.clear();
        // An empty list is valid and gives a value of zero bytes.
        for (const char* p = end + 2; *p;) {
            const int hi = HexDigit(p[0]);
            // The second digit is read only after a good first one, so an odd number of digits
            // fails at the terminator instead of reading past it.
            const int lo = hi >= 0 ? HexDigit(p[1]) : -1;
            if (lo < 0) return false;
            v.data.push_back(static_cast<BYTE>(hi * 16 + lo));
            p += 2;
            if (*p == ',') ++p;
            else if (*p) return false;
        }
        return true;
    }
    return false;
}

// ---- the file ----------------------------------------------------------------------------------

std::string StorePath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // An empty or relative XDG_CONFIG_HOME is ignored, as the XDG rules ask, and the folder under
    // HOME is used.
    if (config && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && home[0] ? home : "/tmp") + "/.config";
    }
    return base + "/brindle/registry";
}

Store Load()
{
    Store store;
    std::ifstream in(StorePath(), std::ios::binary);
    // Before the first save there is no file, and the store simply starts empty.
    if (!in) return store;
    std::string line;
    Key* current = nullptr;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Comments and unreadable lines are not kept in the store, so the next Save drops them
        // from the file.
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            // Cleared before parsing, so values below an unreadable section line are skipped
            // instead of landing in the section above it.
            current = nullptr;
            std::size_t pos = 1;
            std::u16string path;
            if (line.size() < 3 || line.back() != ']') continue;
            // Section names are quoted when they hold characters that need it.
            if (line[1] == '"') {
                if (!Unquote(line, pos, path) || pos != line.size() - 1) continue;
            } else {
                std::size_t p = 0;
                const std::string inner = line.substr(1, line.size() - 2);
                // Save strips the outer quotes from a section name but leaves its escapes; putting
                // quotes back lets Unquote decode them.
                std::string quoted = "\"" + inner + "\"";
                if (!Unquote(quoted, p, path)) continue;
            }
            path = Normalize(path);
            Key& key = store[Lower(path)];
            // Sections that differ only in letter case merge into one key under the first
            // spelling, and a repeated value replaces the earlier one.
            if (key.path.empty()) key.path = path;
            current = &key;
            continue;
        }
        Value v;
        if (!current || !ParseValue(line, v)) continue;
        Put(*current, std::move(v));
    }
    return store;
}

bool MakeFolders(const std::string& file)
{
    // Starting at 1 skips the leading '/'. For /a/b/registry this makes /a and then /a/b, but
    // nothing for the last name.
    for (std::size_t pos = 1; (pos = file.find('/', pos)) != std::string::npos; ++pos) {
        const std::string dir = file.substr(0, pos);
        if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// Replaces the entire file, so callers must pass a store that came from Load with their change
// applied, not just the changed keys.
LSTATUS Save(const Store& store)
{
    const std::string path = StorePath();
    if (!MakeFolders(path)) return ERROR_ACCESS_DENIED;
    std::ostringstream out;
    out << "# Per-user settings of Brindle and its extensions.\n";
    for (const auto& [lower, key] : store) {
        (void)lower;
        const std::string quoted = Quote(key.path);
        out << '[' << quoted.substr(1, quoted.size() - 2) << "]\n";
        for (const Value& v : key.values) out << FormatValue(v) << '\n';
    }
    const std::string text = out.str();
    // The temporary file lies in the same folder because rename works only within one file system.
    // Readers then find either the old contents or the new, not a mixture.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return ERROR_ACCESS_DENIED;
    ::fchmod(fd, 0600);
    std::size_t written = 0;
    while (written < text.size()) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped.
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    // The data is flushed before the rename, so that a crash does not leave the store's name on
    // half-written contents.
    const bool ok = written == text.size() && ::fsync(fd) == 0;
    ::close(fd);
    // On failure the previous file stays in place and only the temporary one is removed.
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return ERROR_WRITE_FAULT;
    }
    return ERROR_SUCCESS;
}

bool KeyExists(const Store& store, const std::u16string& path)
{
    // The empty path is HKEY_CURRENT_USER itself, which needs no section to exist.
    if (path.empty()) return true;
    const std::u16string lower = Lower(path);
    if (store.count(lower)) return true;
    // A key that appears only as a parent counts too: a lone section Software\Brindle\Docket makes
    // Software\Brindle exist. The added backslash keeps Software\Brin from matching.
    const std::u16string prefix = lower + u'\\';
    // Paths sharing the prefix sit together in the sorted map, so checking the first candidate is
    // enough.
    const auto it = store.lower_bound(prefix);
    return it != store.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

// Adds the key and those of its parents that are missing.
void EnsureKey(Store& store, const std::u16string& path)
{
    std::u16string partial;
    // For A\B\C this adds A, then A\B, then A\B\C. Keys already present keep their spelling and
    // values.
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find(u'\\', start);
        if (end == std::u16string::npos) end = path.size();
        partial = path.substr(0, end);
        Key& key = store[Lower(partial)];
        if (key.path.empty()) key.path = partial;
        start = end + 1;
    }
}

// The path behind a handle, or false for a handle that is neither HKEY_CURRENT_USER nor open.
bool PathOf(HKEY key, std::u16string& path)
{
    if (key == HKEY_CURRENT_USER) {
        path.clear();
        return true;
    }
    // The other root keys are not in the set either, so they are refused like a closed handle.
    if (!key || !OpenKeys().count(key)) return false;
    path = key->path;
    return true;
}

HKEY NewHandle(const std::u16string& path)
{
    // The caller owns the handle until RegCloseKey deletes it; the set only records that it is
    // open.
    auto* key = new HKEY__{path};
    OpenKeys().insert(key);
    return key;
}

}  // namespace

LSTATUS RegCreateKeyExW(HKEY parent, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM, void*, HKEY* result, DWORD* disposition)
{
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::u16string base;
    if (!PathOf(parent, base)) return ERROR_INVALID_HANDLE;
    const std::u16string path = Join(base, subKey ? subKey : u"");
    if (path.empty()) return ERROR_INVALID_PARAMETER;
    Store store = Load();
    const bool existed = store.count(Lower(path)) != 0;
    if (!existed) {
        EnsureKey(store, path);
        // A failed save leaves *result null, so the caller has nothing to close. An existing key
        // is opened without writing the file.
        if (const LSTATUS status = Save(store); status != ERROR_SUCCESS) return status;
    }
    if (disposition) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = NewHandle(store[Lower(path)].path);
    return ERROR_SUCCESS;
}

LSTATUS RegOpenKeyExW(HKEY parent, LPCWSTR subKey, DWORD, REGSAM, HKEY* result)
{
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::u16string base;
    if (!PathOf(parent, base)) return ERROR_INVALID_HANDLE;
    // An empty subKey gives a second handle to the parent's own key, which needs its own
    // RegCloseKey.
    const std::u16string path = Join(base, subKey ? subKey : u"");
    if (!KeyExists(Load(), path)) return ERROR_FILE_NOT_FOUND;
    *result = NewHandle(path);
    return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key)
{
    // Root handles are fixed numbers, not allocated objects, and must not reach the delete below.
    if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE || key == HKEY_CLASSES_ROOT) return ERROR_SUCCESS;
    // erase reports whether the handle was open, so closing it twice in a row gives an error
    // instead of a second delete.
    if (!key || !OpenKeys().erase(key)) return ERROR_INVALID_HANDLE;
    delete key;
    return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR name, DWORD*, DWORD* type, BYTE* data, DWORD* size)
{
    std::u16string path;
    if (!PathOf(key, path)) return ERROR_INVALID_HANDLE;
    if (data && !size) return ERROR_INVALID_PARAMETER;
    const Store store = Load();
    const auto it = store.find(Lower(path));
    if (it == store.end()) return ERROR_FILE_NOT_FOUND;
    // A null name means the value whose name is empty.
    const auto found = FindValue(it->second.values, name ? name : u"");
    if (found == it->second.values.end()) return ERROR_FILE_NOT_FOUND;
    const Value& v = *found;
    if (type) *type = v.type;
    // Sizes count bytes, terminator included: a terminated "AB" needs 6.
    const auto needed = static_cast<DWORD>(v.data.size());
    if (!data) {
        if (size) *size = needed;
        return ERROR_SUCCESS;
    }
    // On entry *size is the buffer's capacity; on return it is the value's size, even when nothing
    // fitted.
    if (*size < needed) {
        std::fill(data, data + *size, BYTE{0});
        *size = needed;
        return ERROR_MORE_DATA;
    }
    std::copy(v.data.begin(), v.data.end(), data);
    *size = needed;
    return ERROR_SUCCESS;
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    std::u16string path;
    if (!PathOf(key, path)) return ERROR_INVALID_HANDLE;
    if (!data && size) return ERROR_INVALID_PARAMETER;
    Store store = Load();
    // A handle outlives the deletion of its key, so setting a value through it creates the key
    // again, with its parents.
    EnsureKey(store, path);
    Value v;
    v.name = name ? name : u"";
    v.type = type;
    // Bytes are stored exactly as passed; a text's terminator is kept only if size covers it.
    v.data.assign(data, data + size);
    Put(store[Lower(path)], std::move(v));
    return Save(store);
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR name)
{
    std::u16string path;
    if (!PathOf(key, path)) return ERROR_INVALID_HANDLE;
    Store store = Load();
    const auto kit = store.find(Lower(path));
    if (kit == store.end()) return ERROR_FILE_NOT_FOUND;
    auto& values = kit->second.values;
    const auto it = FindValue(values, name ? name : u"");
    if (it == values.end()) return ERROR_FILE_NOT_FOUND;
    // The key stays even when this was its last value, and is then saved as a section without
    // values.
    values.erase(it);
    return Save(store);
}

LSTATUS RegDeleteKeyW(HKEY parent, LPCWSTR subKey)
{
    std::u16string base;
    if (!PathOf(parent, base)) return ERROR_INVALID_HANDLE;
    const std::u16string path = Join(base, subKey ? subKey : u"");
    // Refused because an empty path names the root, which would otherwise mean deleting the entire
    // store.
    if (path.empty()) return ERROR_ACCESS_DENIED;
    Store store = Load();
    if (!KeyExists(store, path)) return ERROR_FILE_NOT_FOUND;
    const std::u16string lower = Lower(path);
    const std::u16string prefix = lower + u'\\';
    // The whole map is scanned because a key and its subkeys need not be neighbours: "docket-old"
    // sorts between "docket" and "docket\x", as '-' comes before the backslash.
    for (auto it = store.begin(); it != store.end();) {
        if (it->first == lower || it->first.compare(0, prefix.size(), prefix) == 0) it = store.erase(it);
        else ++it;
    }
    return Save(store);
}

// Worked out from the environment on each call; the file itself need not exist yet.
CString AfxGetRegistryFilePath() { return CString::FromUtf8(StorePath()); }
