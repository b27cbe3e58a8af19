#include "authoring/OnlineFetch.h"

#include <curl/curl.h>

#include <memory>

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

    const CURLcode code = curl_easy_perform(curl.get());
    if (received.tooLarge)
        return {{}, "the file is larger than 64 MB"};
    if (code != CURLE_OK)
        return {{}, std::string(*message ? message : curl_easy_strerror(code))};
    return {std::move(received.body), std::nullopt};
}
