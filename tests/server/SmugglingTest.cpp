// Request shapes that let one request hide another behind a proxy: each is refused (or
// answered once) and the connection closed, so the hidden request never runs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServiceTestSupport.h"

namespace {

// Counts the answers in a raw exchange by their status lines. The trailing space belongs to the
// pattern: a status line has one before its code, while a well-formed request line ends in
// "HTTP/1.1\r\n" and would not count. Empty input gives 0.
int answersIn(const std::string& bytes) {
    int count = 0;
    for (std::size_t at = bytes.find("HTTP/1.1 "); at != std::string::npos;
         at = bytes.find("HTTP/1.1 ", at + 1)) {
        ++count;
    }
    return count;
}

// Each case writes a faulty or unroutable head and a complete second request in one go. One answer
// with the expected status, and nothing from the second request, shows that the leftover bytes
// were not run as a request.
TEST(Smuggling, EveryAmbiguousHeadIsRefusedAndTheConnectionClosed) {
    ServiceProcess service;
    ASSERT_TRUE(service.running());
    // Exactly 30 bytes: 19 for the request line, 9 for Host and 2 for the empty line. In the "two
    // lengths" case these bytes are therefore a separate request under the length 0, but the body
    // of the first under the length 30.
    const std::string hidden = "GET /app HTTP/1.1\r\nHost: a\r\n\r\n";
    const std::string list = "GET /ovra/getEditions.html HTTP/1.1\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        int status;
    };
    const std::vector<Case> cases = {
        {"GET with a body",
         list + "Host: a\r\nContent-Length: " + std::to_string(hidden.size()) + "\r\n\r\n" + hidden,
         400},
        {"chunked", list + "Host: a\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + hidden, 400},
        {"two lengths",
         list + "Host: a\r\nContent-Length: 0\r\nContent-Length: 30\r\n\r\n" + hidden, 400},
        {"negative length", list + "Host: a\r\nContent-Length: -1\r\n\r\n" + hidden, 400},
        {"huge length", list + "Host: a\r\nContent-Length: 99999999999999\r\n\r\n" + hidden, 400},
        {"length too large", list + "Host: a\r\nContent-Length: 9999999\r\n\r\n" + hidden, 413},
        {"overlong header",
         list + "Host: a\r\nX-Long: " + std::string(20000, 'a') + "\r\n" + hidden, 431},
        {"overlong request line", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\n" + hidden, 414},
        {"bad request line", "GET /ovra/getEditions.html HTTP/1.1 x\r\nHost: a\r\n\r\n" + hidden,
         400},
        {"NUL", list + "Host: a\r\nX-A: a" + std::string(1, '\0') + "b\r\n\r\n" + hidden, 400},
        {"no Host", list + "\r\n" + hidden, 400},
        {"two Hosts", list + "Host: a\r\nHost: b\r\n\r\n" + hidden, 400},
        {"line folding", list + "Host: a\r\nX-A: a\r\n b\r\n\r\n" + hidden, 400},
        {"space before the colon", list + "Host : a\r\n\r\n" + hidden, 400},
        {"bare CR", list + "Host: a\r\nX-A: a\rb\r\n\r\n" + hidden, 400},
        {"bare LF", "GET /ovra/getEditions.html HTTP/1.1\nHost: a\n\n" + hidden, 400},
        {"not HTTP", "\x01\x02garbage\r\n\r\n" + hidden, 400},
        // A head the library would answer with an error, and one that finds no route.
        {"error answer", "GET /nothing/here HTTP/1.1\r\nHost: a\r\n\r\n" + hidden, 404},
        {"bad query", "GET /interface/user?action=dance HTTP/1.1\r\nHost: a\r\n\r\n" + hidden, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string answer = RawExchange(service.port(), c.bytes, 3000);
        // rfind from position 0 is a prefix test, so the expected status must open the exchange
        // and not merely occur in it.
        EXPECT_EQ(answer.rfind("HTTP/1.1 " + std::to_string(c.status) + " ", 0), 0u)
            << answer.substr(0, 200);
        EXPECT_EQ(answersIn(answer), 1) << answer.substr(0, 400);
        EXPECT_EQ(answer.find("<h1>Veltaro</h1>"), std::string::npos);
    }
    // Clean heads still share a connection.
    const std::string two = RawExchange(service.port(),
                                        "GET /app HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\n\r\n"
                                        "GET /app HTTP/1.1\r\nhost: a\r\nConnection: close\r\n\r\n",
                                        3000);
    // The second request asks for the close, which ends the read before the timeout. The pair also
    // shows that "Content-Length: 0" on a GET and a lower-case "host" are accepted.
    EXPECT_EQ(answersIn(two), 2) << two;
}

}  // namespace
