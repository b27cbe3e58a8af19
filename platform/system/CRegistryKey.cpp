/*
 * Owns a single registry handle and forwards reads and writes to the registry functions with it.
 * Create and Open replace the held key only after the new one is open, so a failure leaves the
 * object as it was. The value methods work on whatever key is held, and the destructor releases it
 * through Close.
 */
#include "platform/system/CRegistryKey.h"

#include <algorithm>

CRegistryKey::~CRegistryKey() { Close(); }

LSTATUS CRegistryKey::Create(HKEY parent, LPCWSTR keyName, LPWSTR keyClass, DWORD options, REGSAM access,
                             void* security, DWORD* disposition)
{
    HKEY key = nullptr;
    DWORD how = 0;
    const LSTATUS status = RegCreateKeyExW(parent, keyName, 0, keyClass, options, access, security, &key, &how);
    // Written on failure too, where it is 0 unless the call set it.
    if (disposition) *disposition = how;
    if (status != ERROR_SUCCESS) return status;
    Close();
    m_hKey = key;
    return ERROR_SUCCESS;
}

LSTATUS CRegistryKey::Open(HKEY parent, LPCWSTR keyName, REGSAM access)
{
    HKEY key = nullptr;
    const LSTATUS status = RegOpenKeyExW(parent, keyName, 0, access, &key);
    if (status != ERROR_SUCCESS) return status;
    // Closing the old key only now lets parent be the key this object holds, so an object can step
    // down into its own sub-key.
    Close();
    m_hKey = key;
    return ERROR_SUCCESS;
}

LSTATUS CRegistryKey::QueryValue(LPCWSTR valueName, void* buffer, DWORD* bytes) const
{
    return RegQueryValueExW(m_hKey, valueName, nullptr, nullptr, static_cast<BYTE*>(buffer), bytes);
}

LSTATUS CRegistryKey::SetValue(LPCWSTR text, LPCWSTR valueName)
{
    const CString value(text);
    // The registry counts bytes, not characters: "abc" is stored as (3 + 1) * 2 = 8 bytes.
    const auto bytes = static_cast<DWORD>((value.GetLength() + 1) * sizeof(char16_t));
    return RegSetValueExW(m_hKey, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()), bytes);
}

LSTATUS CRegistryKey::SetDWORDValue(LPCWSTR valueName, DWORD value)
{
    return RegSetValueExW(m_hKey, valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

LSTATUS CRegistryKey::QueryDWORDValue(LPCWSTR valueName, DWORD& value) const
{
    DWORD type = 0;
    DWORD data = 0;
    DWORD size = sizeof data;
    const LSTATUS status = RegQueryValueExW(m_hKey, valueName, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
    if (status != ERROR_SUCCESS) return status;
    // Rejects data of another type or length; value is assigned only after this test, so a
    // caller's preset default survives every failure.
    if (type != REG_DWORD || size != sizeof data) return ERROR_INVALID_PARAMETER;
    value = data;
    return ERROR_SUCCESS;
}

LSTATUS CRegistryKey::DeleteValue(LPCWSTR valueName) { return RegDeleteValueW(m_hKey, valueName); }

LSTATUS CRegistryKey::Close()
{
    if (!m_hKey) return ERROR_SUCCESS;
    const LSTATUS status = RegCloseKey(m_hKey);
    // Clearing the handle makes a second Close, or the destructor after it, do nothing, even when
    // RegCloseKey failed.
    m_hKey = nullptr;
    return status;
}
