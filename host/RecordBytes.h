#pragma once
// CRecordBytes: the bytes of one object's record, never changed once made. A record read from a
// project lies where the file's bytes lie and keeps them alive; a record an object has just stored
// holds its own. Copies share the bytes.

#include "platform/base/Types.h"

#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

class CRecordBytes {
public:
    CRecordBytes() = default;
    // What an object's Serialize wrote becomes its record.
    CRecordBytes(std::vector<BYTE> bytes);  // NOLINT(google-explicit-constructor)
    CRecordBytes(std::initializer_list<BYTE> bytes) : CRecordBytes(std::vector<BYTE>(bytes)) {}
    // Bytes that owner keeps alive.
    CRecordBytes(std::shared_ptr<const void> owner, std::span<const BYTE> bytes)
        : m_owner(std::move(owner)), m_bytes(bytes)
    {
    }

    std::span<const BYTE> Bytes() const { return m_bytes; }
    const BYTE* data() const { return m_bytes.data(); }
    std::size_t size() const { return m_bytes.size(); }
    bool empty() const { return m_bytes.empty(); }

    bool operator==(const CRecordBytes& other) const;

private:
    std::shared_ptr<const void> m_owner;
    std::span<const BYTE> m_bytes;
};
