// Where an address lies, for the redirects that check follows.

#include "authoring/AddressScope.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <string>

namespace {

// Reads text holding a colon as IPv6 and other text as IPv4, then hands the address over as a
// plain sockaddr, from which ScopeOf must tell the family by itself. The storage type is large
// enough and aligned for both families, and starts zeroed, so the fields not set here are 0.
AddressScope scopeOf(const std::string& text)
{
    sockaddr_storage storage{};
    if (text.find(':') == std::string::npos) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
        v4->sin_family = AF_INET;
        EXPECT_EQ(inet_pton(AF_INET, text.c_str(), &v4->sin_addr), 1) << text;
    } else {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
        v6->sin6_family = AF_INET6;
        EXPECT_EQ(inet_pton(AF_INET6, text.c_str(), &v6->sin6_addr), 1) << text;
    }
    return ScopeOf(reinterpret_cast<const sockaddr*>(&storage));
}

TEST(AddressScope, AddressesInsideTheMachineOrItsNetworksAreToldFromTheInternet)
{
    struct Case {
        const char* address;
        AddressScope scope;
    };
    for (const Case& c : {
             Case{"93.184.215.14", AddressScope::Public},      Case{"8.8.8.8", AddressScope::Public},
             Case{"172.32.0.1", AddressScope::Public},         Case{"172.15.255.255", AddressScope::Public},
             Case{"2606:4700::6810:84e5", AddressScope::Public}, Case{"127.0.0.1", AddressScope::Loopback},
             Case{"127.254.3.4", AddressScope::Loopback},      Case{"0.0.0.0", AddressScope::Loopback},
             Case{"::1", AddressScope::Loopback},              Case{"::", AddressScope::Loopback},
             Case{"::ffff:127.0.0.1", AddressScope::Loopback}, Case{"::ffff:10.0.0.1", AddressScope::Private},
             Case{"64:ff9b::a9fe:a9fe", AddressScope::LinkLocal}, Case{"169.254.169.254", AddressScope::LinkLocal},
             Case{"fe80::1", AddressScope::LinkLocal},         Case{"10.1.2.3", AddressScope::Private},
             Case{"172.16.0.1", AddressScope::Private},        Case{"172.31.255.255", AddressScope::Private},
             Case{"192.168.1.1", AddressScope::Private},       Case{"100.64.0.1", AddressScope::Private},
             Case{"fd12:3456::1", AddressScope::Private},      Case{"::ffff:8.8.8.8", AddressScope::Public},
         })
        EXPECT_EQ(scopeOf(c.address), c.scope) << c.address;
}

TEST(AddressScope, ARedirectLeadsNoFurtherInThanItStarted)
{
    EXPECT_TRUE(RedirectMayLead(AddressScope::Public, AddressScope::Public));
    // The scope name in the message tells which round of the loop failed.
    for (const AddressScope inside : {AddressScope::Private, AddressScope::LinkLocal, AddressScope::Loopback})
        EXPECT_FALSE(RedirectMayLead(AddressScope::Public, inside)) << ScopeName(inside);
    // A private start may go out to the internet but not to the machine itself or to link-local
    // addresses, so the rule is not symmetric: the direction of the redirect counts.
    EXPECT_FALSE(RedirectMayLead(AddressScope::Private, AddressScope::Loopback));
    EXPECT_FALSE(RedirectMayLead(AddressScope::Private, AddressScope::LinkLocal));
    EXPECT_TRUE(RedirectMayLead(AddressScope::Private, AddressScope::Public));
    // The author's own machine may send check anywhere: the author reaches all of it already.
    for (const AddressScope any : {AddressScope::Public, AddressScope::Private, AddressScope::LinkLocal, AddressScope::Loopback})
        EXPECT_TRUE(RedirectMayLead(AddressScope::Loopback, any)) << ScopeName(any);
}

}  // namespace
