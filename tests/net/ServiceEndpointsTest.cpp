/*
 * Checks how the service addresses are chosen. The defaults come first, the environment changes
 * them, and the command line changes that result in turn, each step taking the endpoints of the
 * one before. A general service setting fills the addresses and a specific one then replaces its
 * own. An address that breaks the scheme rule makes parsing fail with an error text.
 */
#include "net/ServiceEndpoints.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(ServiceEndpointsTest, DefaultsPointAtTheLoopbackService) {
    ServiceEndpoints e = ServiceEndpoints::defaults();
    for (const std::string* url : {&e.ServiceBaseUrl, &e.FeedbackBaseUrl, &e.DownloadBaseUrl,
                                   &e.ShareBaseUrl, &e.HomePageUrl}) {
        EXPECT_EQ(*url, "http://127.0.0.1:8765");
    }
    // An empty text means that no address breaks the rule; plain http passes here because the host
    // is loopback.
    EXPECT_EQ(e.check(), "");
}

TEST(ServiceEndpointsTest, CommandLineSetsAllThenEachOverride) {
    std::string error;
    // --download-url stands before --service and still wins, so the order of the arguments does
    // not matter. Its trailing slash is dropped, and arguments not known here are handed back in
    // their order.
    auto parsed = ParseEndpointArgs(
        {"--download-url", "https://dl.example/", "--window", "800x600", "--service",
         "https://svc.example", "--home-page-url", "https://www.example"},
        ServiceEndpoints::defaults(), &error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->endpoints.ServiceBaseUrl, "https://svc.example");
    EXPECT_EQ(parsed->endpoints.FeedbackBaseUrl, "https://svc.example");
    EXPECT_EQ(parsed->endpoints.ShareBaseUrl, "https://svc.example");
    EXPECT_EQ(parsed->endpoints.DownloadBaseUrl, "https://dl.example");
    EXPECT_EQ(parsed->endpoints.HomePageUrl, "https://www.example");
    EXPECT_EQ(parsed->unused, (std::vector<std::string>{"--window", "800x600"}));
}

TEST(ServiceEndpointsTest, TheSchemeRuleIsEnforced) {
    struct Row {
        std::vector<std::string> args;
        bool accepted;
    };
    // Plain http needs a loopback host or --allow-plain-http, other schemes are refused, and an
    // option without a value or with an empty one is an error.
    const std::vector<Row> rows = {
        {{"--service", "http://svc.example"}, false},
        {{"--service", "http://svc.example", "--allow-plain-http"}, true},
        {{"--service", "http://localhost:9000"}, true},
        {{"--feedback-url", "ftp://svc.example"}, false},
        {{"--share-url", "javascript:x"}, false},
        {{"--service"}, false},
        {{"--service", ""}, false},
    };
    for (const Row& row : rows) {
        std::string error;
        auto parsed = ParseEndpointArgs(row.args, ServiceEndpoints::defaults(), &error);
        EXPECT_EQ(parsed.has_value(), row.accepted) << row.args[0] << " " << error;
        // A result and an error text exclude each other: exactly one of them is present.
        EXPECT_EQ(error.empty(), row.accepted);
    }
}

TEST(ServiceEndpointsTest, TheEnvironmentComesBetweenDefaultsAndCommandLine) {
    ::setenv("VELTARO_SERVICE", "https://env.example", 1);
    ::setenv("VELTARO_SHARE_URL", "https://share.example", 1);
    ServiceEndpoints e = EndpointsFromEnvironment(ServiceEndpoints::defaults());
    ::unsetenv("VELTARO_SERVICE");
    ::unsetenv("VELTARO_SHARE_URL");
    EXPECT_EQ(e.ServiceBaseUrl, "https://env.example");
    EXPECT_EQ(e.ShareBaseUrl, "https://share.example");
    std::string error;
    auto parsed = ParseEndpointArgs({"--service-url", "https://cli.example"}, e, &error);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->endpoints.ServiceBaseUrl, "https://cli.example");
    // --service-url replaces its own address and leaves the feedback address as VELTARO_SERVICE
    // set it.
    EXPECT_EQ(parsed->endpoints.FeedbackBaseUrl, "https://env.example");
}

}  // namespace
