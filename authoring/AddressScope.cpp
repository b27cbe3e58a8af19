/*
 * Sorts a socket address into one of four scopes by comparing its leading bits with fixed
 * networks. IPv6 addresses that carry an IPv4 address are unwrapped and judged by the IPv4 table,
 * so both spellings of a host get the same answer. Whatever matches no listed network falls
 * through to Public.
 */
#include "authoring/AddressScope.h"

#include <arpa/inet.h>
#include <cstdint>
#include <cstring>
#include <netinet/in.h>

namespace {

AddressScope scopeOfIpv4(std::uint32_t address)
{
    const auto in = [address](std::uint32_t network, int bits) {
        return (address >> (32 - bits)) == (network >> (32 - bits));
    };
    if (in(0x7F000000, 8) || in(0x00000000, 8))  // 127/8 loopback, 0/8 "this network"
        return AddressScope::Loopback;
    if (in(0xA9FE0000, 16))  // 169.254/16
        return AddressScope::LinkLocal;
    // 10/8, 172.16/12, 192.168/16, the carrier's shared 100.64/10, benchmarking's 198.18/15, and
    // multicast and the reserved rest from 224/3 on.
    if (in(0x0A000000, 8) || in(0xAC100000, 12) || in(0xC0A80000, 16) || in(0x64400000, 10) || in(0xC6120000, 15) ||
        in(0xE0000000, 3))
        return AddressScope::Private;
    return AddressScope::Public;
}

}  // namespace

AddressScope ScopeOf(const sockaddr* address)
{
    if (address->sa_family == AF_INET) {
        sockaddr_in v4{};
        // Reads a whole sockaddr_in, so the caller's storage must be at least that long for this
        // family.
        std::memcpy(&v4, address, sizeof v4);
        return scopeOfIpv4(ntohl(v4.sin_addr.s_addr));
    }
    if (address->sa_family != AF_INET6)
        return AddressScope::Loopback;
    sockaddr_in6 v6{};
    std::memcpy(&v6, address, sizeof v6);
    const std::uint8_t* const b = v6.sin6_addr.s6_addr;
    // Builds the number in host order from the last four bytes, so no ntohl is needed; widening
    // first keeps a byte of 0x80 or more from overflowing int.
    const auto embeddedIpv4 = [b] {
        return (std::uint32_t{b[12]} << 24) | (std::uint32_t{b[13]} << 16) | (std::uint32_t{b[14]} << 8) | b[15];
    };
    static constexpr std::uint8_t kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    static constexpr std::uint8_t kNat64[12] = {0x00, 0x64, 0xFF, 0x9B, 0, 0, 0, 0, 0, 0, 0, 0};
    static constexpr std::uint8_t kZero[12] = {};
    if (std::memcmp(b, kMapped, 12) == 0 || std::memcmp(b, kNat64, 12) == 0)
        return scopeOfIpv4(embeddedIpv4());
    if (std::memcmp(b, kZero, 12) == 0) {
        // ::, ::1, and the old IPv4-compatible form ::a.b.c.d.
        const std::uint32_t low = embeddedIpv4();
        // For example, ::7f00:1 gives 0x7F000001 and is Loopback through the IPv4 table.
        return low <= 1 ? AddressScope::Loopback : scopeOfIpv4(low);
    }
    if (b[0] == 0xFE && (b[1] & 0xC0) == 0x80)  // fe80::/10
        return AddressScope::LinkLocal;
    // Unique local fc00::/7, the old site-local fec0::/10, and multicast ff00::/8.
    if ((b[0] & 0xFE) == 0xFC || (b[0] == 0xFE && (b[1] & 0xC0) == 0xC0) || b[0] == 0xFF)
        return AddressScope::Private;
    return AddressScope::Public;
}

const char* ScopeName(AddressScope scope)
{
    switch (scope) {
    case AddressScope::Public: return "the internet";
    case AddressScope::Private: return "a private network";
    case AddressScope::LinkLocal: return "the local link";
    case AddressScope::Loopback: return "this machine";
    }
    return "this machine";
}
