#pragma once
// CRegistryKey: holds one open registry key (none when m_hKey is null) and closes it when it
// goes. Results are the registry's error codes, ERROR_SUCCESS (0) for success.

#include "platform/system/Registry.h"

class CRegistryKey {
public:
    CRegistryKey() = default;
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;
    ~CRegistryKey();

    // Opens the sub-key, creating it when missing; on success the key held before is closed.
    // disposition (if given) receives REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY.
    LSTATUS Create(HKEY parent, LPCWSTR keyName, LPWSTR keyClass = nullptr, DWORD options = REG_OPTION_NON_VOLATILE,
                   REGSAM access = KEY_ALL_ACCESS, void* security = nullptr, DWORD* disposition = nullptr);
    LSTATUS Open(HKEY parent, LPCWSTR keyName, REGSAM access = KEY_ALL_ACCESS);
    // Reads the value's data, whatever its type, into buffer; *bytes gives the buffer's size and
    // receives the size of the data.
    LSTATUS QueryValue(LPCWSTR valueName, void* buffer, DWORD* bytes) const;
    // Writes text as REG_SZ, terminator included.
    LSTATUS SetValue(LPCWSTR text, LPCWSTR valueName);
    LSTATUS SetDWORDValue(LPCWSTR valueName, DWORD value);
    LSTATUS QueryDWORDValue(LPCWSTR valueName, DWORD& value) const;
    LSTATUS DeleteValue(LPCWSTR valueName);
    LSTATUS Close();

    operator HKEY() const { return m_hKey; }

    HKEY m_hKey = nullptr;
};
