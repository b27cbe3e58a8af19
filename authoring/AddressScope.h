#pragma once
// How far inside a network an IP address lies: on the internet, in a private network, on the
// local link, or on this machine. A redirect that an online source's server sends may lead only
// as far in as the address it started from, so an address on the internet cannot send check to a
// service that only this machine or its network can reach.

#include <sys/socket.h>

// From the outermost to the innermost.
enum class AddressScope { Public, Private, LinkLocal, Loopback };

// The scope of an IPv4 or IPv6 address; an IPv4 address inside IPv6 (::ffff:a.b.c.d, 64:ff9b::)
// counts as that address. The unspecified address (0.0.0.0, ::) counts as this machine, which a
// connection to it reaches. Any other family counts as this machine too.
AddressScope ScopeOf(const sockaddr* address);

// Whether a redirect may lead from an address of scope from to one of scope to.
inline bool RedirectMayLead(AddressScope from, AddressScope to)
{
    return static_cast<int>(to) <= static_cast<int>(from);
}

// "this machine", "the local link", "a private network", "the internet".
const char* ScopeName(AddressScope scope);
