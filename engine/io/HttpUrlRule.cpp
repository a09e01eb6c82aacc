/*
 * Decides by plain string tests, without resolving names, whether an address may be used.
 * isAllowedUrl takes the scheme from schemeOf and the host from urlHost, and an empty string from
 * either means refusal. After that https passes with any host, while http needs the caller's
 * permission or a host that isLoopbackHost accepts.
 */
#include "engine/io/HttpUrlRule.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// "http" or "https" for a well-formed start of an address, else empty.
std::string schemeOf(const std::string& url) {
    const auto colon = url.find("://");
    if (colon == std::string::npos) {
        return {};
    }
    std::string scheme = lower(url.substr(0, colon));
    return (scheme == "http" || scheme == "https") ? scheme : std::string();
}

bool hasUnsafeCharacters(const std::string& url) {
    // The bytes are compared as unsigned char, since a signed char would make UTF-8 bytes from
    // 0x80 up negative and so count them as control characters.
    return std::any_of(url.begin(), url.end(),
                       [](unsigned char c) { return c <= 0x20 || c == 0x7f || c == '\\'; });
}

bool isDottedQuadLoopback(const std::string& host) {
    int parts = 0;
    int first = -1;
    std::size_t pos = 0;
    // The bound is inclusive so that a trailing dot yields an empty last part: "127.0.0.1." is
    // refused at pos 10, which equals its size.
    while (pos <= host.size()) {
        const auto end = std::min(host.find('.', pos), host.size());
        const std::string part = host.substr(pos, end - pos);
        // At most three digits reach std::stoi, so it can neither throw nor overflow.
        if (part.empty() || part.size() > 3 ||
            !std::all_of(part.begin(), part.end(),
                         [](unsigned char c) { return std::isdigit(c); })) {
            return false;
        }
        const int value = std::stoi(part);
        if (value > 255) {
            return false;
        }
        if (parts == 0) {
            first = value;
        }
        ++parts;
        pos = end + 1;
    }
    // Short forms such as "127.1" have only two parts and do not count as loopback.
    return parts == 4 && first == 127;
}

}  // namespace

std::string urlHost(const std::string& url) {
    if (schemeOf(url).empty() || hasUnsafeCharacters(url)) {
        return {};
    }
    const auto start = url.find("://") + 3;
    const auto end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? end : end - start);
    if (authority.find('@') != std::string::npos) {
        return {};  // user info in an address we fetch is never ours; refuse the confusion
    }
    std::string host;
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string::npos) {
            return {};
        }
        host = authority.substr(0, close + 1);
        const std::string rest = authority.substr(close + 1);
        // Only a port may follow the bracket: "[::1]:80" passes, "[::1]x" does not.
        if (!rest.empty() && rest.front() != ':') {
            return {};
        }
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    // An escaped host would be compared here as written, though another parser may decode it to a
    // different name.
    if (host.find('%') != std::string::npos) {
        return {};
    }
    return lower(host);
}

bool isLoopbackHost(const std::string& host) {
    const std::string h = lower(host);
    return h == "localhost" || h == "[::1]" || isDottedQuadLoopback(h);
}

bool isAllowedUrl(const std::string& url, bool allowPlainHttp) {
    const std::string scheme = schemeOf(url);
    const std::string host = urlHost(url);
    if (scheme.empty() || host.empty()) {
        return false;
    }
    if (scheme == "https") {
        return true;
    }
    return allowPlainHttp || isLoopbackHost(host);
}

}  // namespace engine
