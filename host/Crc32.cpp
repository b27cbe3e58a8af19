#include "host/Crc32.h"

#include <zlib.h>

std::uint32_t Crc32(const void* data, std::size_t size, std::uint32_t previous)
{
    // zlib's CRC-32 is the same checksum, computed several bytes at a time.
    return static_cast<std::uint32_t>(crc32_z(previous, static_cast<const Bytef*>(data), size));
}
