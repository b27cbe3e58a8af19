#pragma once
// Fetching the file behind an online source's address over HTTP or HTTPS, through libcurl, with
// a short timeout.

#include <optional>
#include <string>

struct FetchResult {
    std::string body;
    std::optional<std::string> error;  // set when nothing usable arrived
};

// The reason FetchUrl gives for an address that is a path on the web server.
inline constexpr const char* kServerPathReason = "the address is a path on the web server, not an http or https address";

FetchResult FetchUrl(const std::string& url);
