#pragma once
// CRC-32 (the polynomial of zip and PNG), to tell a damaged project file from a sound one.

#include <cstddef>
#include <cstdint>

// previous: the checksum of the bytes before these, to go on from.
std::uint32_t Crc32(const void* data, std::size_t size, std::uint32_t previous = 0);
