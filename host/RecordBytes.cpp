/*
 * Gives records one form, a span plus a shared owner, whether they hold their own bytes or not.
 */
#include "host/RecordBytes.h"

#include <algorithm>

CRecordBytes::CRecordBytes(std::vector<BYTE> bytes)
{
    auto owned = std::make_shared<const std::vector<BYTE>>(std::move(bytes));
    // Take the span before owned is moved from.
    m_bytes = std::span<const BYTE>(owned->data(), owned->size());
    m_owner = std::move(owned);
}

bool CRecordBytes::operator==(const CRecordBytes& other) const
{
    // Compares contents, whoever owns them.
    return std::equal(m_bytes.begin(), m_bytes.end(), other.m_bytes.begin(), other.m_bytes.end());
}
