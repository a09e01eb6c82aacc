/*
 * Checks which addresses isAllowedUrl() lets through and how urlHost() reads the host. Each row of
 * the table is tried with plain http forbidden and then permitted, so it shows whether an address
 * passes always, only with that permission, or not at all.
 */
#include "engine/io/HttpUrlRule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
    std::string url;
    bool allowed;          // plain http not allowed
    bool allowedWithHttp;  // plain http allowed
};

TEST(HttpUrlRule, HttpsAlwaysPlainHttpOnlyToThisMachine) {
    const std::vector<Case> cases = {
        {"https://example.com/x", true, true},
        {"HTTPS://Example.COM", true, true},
        {"https://[2001:db8::1]:8443/", true, true},
        {"http://127.0.0.1:8080/interface/user", true, true},
        {"http://127.1.2.3/", true, true},
        {"http://localhost/", true, true},
        {"http://LOCALHOST:9000", true, true},
        {"http://[::1]:8080/a", true, true},
        {"http://example.com/", false, true},
        {"http://10.0.0.1/", false, true},
        {"http://128.0.0.1/", false, true},
        // Look-alikes of loopback.
        {"http://127.0.0.1.example.com/", false, true},
        {"http://localhost.example.com/", false, true},
        {"http://127.0.0.256/", false, true},
        {"http://127.0.0/", false, true},
        {"http://[::2]/", false, true},
        // Ambiguous or foreign forms are refused either way.
        {"http://127.0.0.1@example.com/", false, false},
        {"https://user:pw@example.com/", false, false},
        {"http://example.com\\@127.0.0.1/", false, false},
        {"https://exa mple.com/", false, false},
        {"https://example.com/\n", false, false},
        {"ftp://example.com/", false, false},
        {"file:///etc/passwd", false, false},
        {"javascript:alert(1)", false, false},
        {"//example.com/", false, false},
        {"http:///path", false, false},
        {"https://", false, false},
        {"http://[::1/", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(engine::isAllowedUrl(c.url, false), c.allowed);
        EXPECT_EQ(engine::isAllowedUrl(c.url, true), c.allowedWithHttp);
    }
}

TEST(HttpUrlRule, HostIsReadWithoutPortPathOrCase) {
    EXPECT_EQ(engine::urlHost("http://Example.com:80/a?b#c"), "example.com");
    // The brackets stay part of the host, which keeps the colons of an IPv6 address apart from the
    // one before the port.
    EXPECT_EQ(engine::urlHost("https://[::1]:443"), "[::1]");
    EXPECT_EQ(engine::urlHost("https://host?q=1"), "host");
    // Without "//" after the scheme there is no host, and the result is empty.
    EXPECT_EQ(engine::urlHost("mailto:a@b"), "");
}

}  // namespace
