#include "host/Crc32.h"

#include <isa-l/crc.h>

std::uint32_t Crc32(const void* data, std::size_t size, std::uint32_t previous)
{
    // ISA-L's gzip CRC is the same checksum (reflected, inverted before and after), folded 64
    // bytes a step with carry-less multiplication. It takes a 64-bit length, so any size goes in
    // one call.
    return crc32_gzip_refl(previous, static_cast<const unsigned char*>(data), static_cast<std::uint64_t>(size));
}
