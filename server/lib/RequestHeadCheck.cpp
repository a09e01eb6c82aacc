/*
 * Finds where a request head ends and judges whether it may be served. headEnd() locates the empty
 * line; check() then goes through the bytes, the request line and the header fields in that order,
 * returning a status and reason at the first fault. Host and Content-Length are gathered on the
 * way and judged together at the end, since those rules need the whole head.
 */
#include "server/lib/RequestHeadCheck.h"

#include <algorithm>
#include <cctype>

namespace {

bool isTokenChar(unsigned char c) {
    return std::isalnum(c) != 0 ||
           std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

// Header names match whatever their case. The casts are needed because tolower is undefined for
// negative char values.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

RequestHeadCheck::Verdict refuse(int status, std::string reason) {
    return {status, std::move(reason)};
}

}  // namespace

std::size_t RequestHeadCheck::headEnd(std::string_view bytes) {
    // A head ended by bare line feeds is found too, so that it is refused rather than waited on.
    std::size_t end = std::string_view::npos;
    // The earliest end wins, and npos, being the largest value, loses to any match. In a proper
    // ending the third mark also matches, one byte later, but gives the same end: p + 4 and (p +
    // 1) + 3.
    for (std::string_view mark : {"\r\n\r\n", "\n\n", "\n\r\n"}) {
        const std::size_t at = bytes.find(mark);
        if (at != std::string_view::npos) {
            end = std::min(end, at + mark.size());
        }
    }
    return end;
}

RequestHeadCheck::Verdict RequestHeadCheck::check(std::string_view head) {
    // Once this loop passes, every CR is followed by LF and every LF preceded by CR, so the
    // searches for "\r\n" below see every line break.
    for (std::size_t i = 0; i < head.size(); ++i) {
        if (head[i] == '\0') {
            return refuse(400, "NUL in the request head");
        }
        if (head[i] == '\r' && (i + 1 == head.size() || head[i + 1] != '\n')) {
            return refuse(400, "bare CR in the request head");
        }
        if (head[i] == '\n' && (i == 0 || head[i - 1] != '\r')) {
            return refuse(400, "bare LF in the request head");
        }
    }
    std::size_t at = head.find("\r\n");
    const std::string_view line = head.substr(0, at);
    if (line.size() > kMaxRequestLine) {
        return refuse(414, "request line too long");
    }
    const std::size_t methodEnd = line.find(' ');
    const std::size_t targetEnd =
        methodEnd == std::string_view::npos ? methodEnd : line.find(' ', methodEnd + 1);
    // Refuses a missing second space, an empty method and an empty target, the last being two
    // spaces in a row. A third space ends up in `version` and fails the exact comparison below.
    if (targetEnd == std::string_view::npos || methodEnd == 0 || targetEnd == methodEnd + 1) {
        return refuse(400, "bad request line");
    }
    const std::string_view method = line.substr(0, methodEnd);
    const std::string_view target = line.substr(methodEnd + 1, targetEnd - methodEnd - 1);
    const std::string_view version = line.substr(targetEnd + 1);
    // The cast keeps bytes from 0x80 up out of the control range where char is signed; such bytes
    // are accepted in the target.
    if (!std::all_of(method.begin(), method.end(), [](char c) { return c >= 'A' && c <= 'Z'; }) ||
        std::any_of(target.begin(), target.end(),
                    [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; }) ||
        (version != "HTTP/1.1" && version != "HTTP/1.0")) {
        return refuse(400, "bad request line");
    }

    int hosts = 0;
    bool hasLength = false;
    std::size_t length = 0;
    // `at` stood on the CRLF of the request line; adding 2 moves it to the first header.
    for (at += 2; at < head.size();) {
        const std::size_t end = head.find("\r\n", at);
        const std::string_view field = head.substr(at, end - at);
        at = end + 2;
        if (field.empty()) {
            break;
        }
        if (field.front() == ' ' || field.front() == '\t') {
            return refuse(400, "obsolete line folding");
        }
        const std::size_t colon = field.find(':');
        if (colon == std::string_view::npos || colon == 0) {
            return refuse(400, "header line without a name");
        }
        const std::string_view name = field.substr(0, colon);
        // A space is not a token character, so "Host : a" stops here instead of passing as an
        // unknown header.
        if (!std::all_of(name.begin(), name.end(),
                         [](char c) { return isTokenChar(static_cast<unsigned char>(c)); })) {
            return refuse(400, "bad header name (a space before the colon?)");
        }
        std::string_view value = field.substr(colon + 1);
        if (std::any_of(value.begin(), value.end(), [](char c) {
                return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F;
            })) {
            return refuse(400, "control character in a header");
        }
        // Blanks around the value are not part of it; without trimming, the space in
        // "Content-Length: 12" would fail the digit test.
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
            value.remove_prefix(1);
        }
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) {
            value.remove_suffix(1);
        }
        if (sameName(name, "Host")) {
            ++hosts;
        } else if (sameName(name, "Transfer-Encoding")) {
            return refuse(400, "Transfer-Encoding not accepted");
        } else if (sameName(name, "Content-Length")) {
            if (hasLength) {
                return refuse(400, "two Content-Length headers");
            }
            hasLength = true;
            // Digits alone are allowed, so "+5" and "5, 5" are refused. Nine digits at most keep
            // stoul from overflowing, as 999999999 fits in 32 bits; longer numbers get 400, not
            // 413.
            if (value.empty() || value.size() > 9 ||
                !std::all_of(value.begin(), value.end(),
                             [](char c) { return c >= '0' && c <= '9'; })) {
                return refuse(400, "bad Content-Length");
            }
            length = std::stoul(std::string(value));
            if (length > kMaxBody) {
                return refuse(413, "Content-Length too large");
            }
        }
    }
    // Exactly one Host is required for HTTP/1.0 as well as 1.1. Its value is not examined here.
    if (hosts != 1) {
        return refuse(400, hosts == 0 ? "no Host" : "more than one Host");
    }
    // "Content-Length: 0" on a GET passes, since it announces no body.
    if (length > 0 && (method == "GET" || method == "HEAD")) {
        return refuse(400, "a GET with a body");
    }
    // The default verdict has status 0, which means the head may be served.
    return {};
}
