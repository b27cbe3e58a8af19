#include "authoring/OnlineFetch.h"

#include "authoring/AddressScope.h"

#include <curl/curl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <optional>

namespace {

constexpr long kConnectTimeoutSeconds = 5;
constexpr long kTimeoutSeconds = 15;
// A file of events beyond this is no event list; the reading stops rather than filling memory.
constexpr std::size_t kMaxBody = 64u << 20;

struct Received {
    std::string body;
    bool tooLarge = false;
};

std::size_t receive(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* received = static_cast<Received*>(user);
    const std::size_t bytes = size * count;
    if (received->body.size() + bytes > kMaxBody) {
        received->tooLarge = true;
        return 0;
    }
    received->body.append(data, bytes);
    return bytes;
}

// Every connection of one fetch, the first one's to the author's address and the later ones' to
// where its redirects lead: a later one may not go further in than the first (from the internet
// to a private network, the local link or this machine).
struct Connections {
    std::optional<AddressScope> first;
    std::optional<std::string> refused;  // the reason, once one was refused
};

std::string addressText(const sockaddr* address)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    else if (address->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
    return text;
}

curl_socket_t openSocket(void* user, curlsocktype, curl_sockaddr* address)
{
    auto* connections = static_cast<Connections*>(user);
    const AddressScope scope = ScopeOf(&address->addr);
    if (!connections->first) {
        connections->first = scope;
    } else if (!RedirectMayLead(*connections->first, scope)) {
        connections->refused = std::string("a redirect leads from an address on ") + ScopeName(*connections->first) +
                               " to " + addressText(&address->addr) + " on " + ScopeName(scope) +
                               ", which check does not follow";
        return CURL_SOCKET_BAD;
    }
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

}  // namespace

FetchResult FetchUrl(const std::string& url)
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised)
        return {{}, "libcurl cannot be initialised"};
    if (url.empty())
        return {{}, "no address is set"};
    // PHP also opens paths on the web server; what they hold cannot be seen from here.
    const std::size_t colon = url.find(':');
    if (colon == std::string::npos || url.find_first_of("/?#") < colon)
        return {{}, std::string(kServerPathReason)};

    const std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return {{}, "libcurl cannot be initialised"};
    Received received;
    char message[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    // Only web addresses: the page's PHP reads the same address on the web server, where any other
    // scheme means something else than here.
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, kTimeoutSeconds);
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, "brindle check");
    Connections connections;
    curl_easy_setopt(curl.get(), CURLOPT_OPENSOCKETFUNCTION, openSocket);
    curl_easy_setopt(curl.get(), CURLOPT_OPENSOCKETDATA, &connections);

    const CURLcode code = curl_easy_perform(curl.get());
    if (connections.refused)
        return {{}, *connections.refused};
    if (received.tooLarge)
        return {{}, "the file is larger than 64 MB"};
    if (code != CURLE_OK)
        return {{}, std::string(*message ? message : curl_easy_strerror(code))};
    return {std::move(received.body), std::nullopt};
}
