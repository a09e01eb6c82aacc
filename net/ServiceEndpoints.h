#pragma once

#include <optional>
#include <string>
#include <vector>

// Where the program finds the web service. Each address holds scheme and host (and a port
// when needed), without a trailing '/'; the protocol's paths are appended to it.
struct ServiceEndpoints {
    std::string ServiceBaseUrl;   // "/interface/user", "/interface/sms"
    std::string FeedbackBaseUrl;  // "/add.do"
    std::string DownloadBaseUrl;  // "/ovra/..." lists and share pictures
    std::string ShareBaseUrl;     // share landing pages, handed to the sharing kit only
    std::string HomePageUrl;      // the service's web site, handed to the sharing kit only
    // Plain http to hosts other than this machine; off unless asked for explicitly.
    bool allowPlainHttp = false;

    // The reference service that ./run starts on loopback.
    static constexpr const char* kDefaultBase = "http://127.0.0.1:8765";
    static ServiceEndpoints defaults();
    // Every address set to the same base.
    static ServiceEndpoints withBase(const std::string& base);

    // An error text naming the first address that breaks the scheme rule; empty when all hold.
    std::string check() const;
};

// The endpoints every request of this process uses; the defaults until set.
const ServiceEndpoints& GetServiceEndpoints();
void SetServiceEndpoints(const ServiceEndpoints& endpoints);

// Environment variables (VELTARO_SERVICE for all five, then VELTARO_SERVICE_URL,
// VELTARO_FEEDBACK_URL, VELTARO_DOWNLOAD_URL, VELTARO_SHARE_URL, VELTARO_HOME_PAGE_URL,
// VELTARO_ALLOW_PLAIN_HTTP=1) applied over `base`.
ServiceEndpoints EndpointsFromEnvironment(ServiceEndpoints base);

struct EndpointArgs {
    ServiceEndpoints endpoints;
    // The arguments that were not endpoint options, in their order.
    std::vector<std::string> unused;
};

// Command-line options applied over `base`: --service URL sets all five; --service-url,
// --feedback-url, --download-url, --share-url and --home-page-url override one each (in any
// order, after --service); --allow-plain-http lifts the loopback limit of plain http. Empty,
// with an error text, when an option lacks its value or an address breaks the scheme rule.
std::optional<EndpointArgs> ParseEndpointArgs(const std::vector<std::string>& args,
                                              const ServiceEndpoints& base, std::string* error);
