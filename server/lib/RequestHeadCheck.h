#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The strict reading of a request head that the service applies before the HTTP library
// sees it. Every shape that a proxy in front and this service could read differently
// (where one request could hide another: a body on a GET, two lengths, chunked bodies, line
// folding, a space before the colon, bare CR or LF, NUL) is refused, and the connection is
// closed after the refusal, so no byte after it is ever read as a request.
class RequestHeadCheck {
  public:
    static constexpr std::size_t kMaxRequestLine = 8192;
    static constexpr std::size_t kMaxHead = 16384;
    // A request body this service reads at most (it has no route that takes one).
    static constexpr std::size_t kMaxBody = 64 * 1024;

    struct Verdict {
        int status = 0;  // 0: the head may be served
        std::string reason;
    };

    // Where the head at the start of `bytes` ends (after its empty line); npos while the
    // empty line has not arrived.
    static std::size_t headEnd(std::string_view bytes);
    // `head` runs up to and including its empty line.
    static Verdict check(std::string_view head);
};
