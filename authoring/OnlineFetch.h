#pragma once
// Fetching the file behind an online source's address over HTTP or HTTPS, through libcurl, with
// a short timeout.

#include <optional>
#include <string>

struct FetchResult {
    std::string body;
    std::optional<std::string> error;  // set when nothing usable arrived
};

FetchResult FetchUrl(const std::string& url);
