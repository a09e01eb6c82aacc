/*
 * Builds the set of service addresses from defaults, environment and command line, and holds the
 * one in use for the process. One table ties each address to its option and its variable, and the
 * code that fills, overrides and checks addresses walks it. The environment and option readers
 * work on copies, so their result takes effect only once it is passed to SetServiceEndpoints.
 * Reading the environment checks nothing; those addresses are judged when they become the base of
 * ParseEndpointArgs.
 */
#include "net/ServiceEndpoints.h"

#include <cstdlib>

#include "engine/io/HttpClient.h"
#include "engine/io/HttpUrlRule.h"

namespace {

ServiceEndpoints& current() {
    // Built on the first call, so it is ready whenever another file first asks.
    static ServiceEndpoints endpoints = ServiceEndpoints::defaults();
    return endpoints;
}

std::string withoutTrailingSlash(std::string url) {
    while (!url.empty() && url.back() == '/') {
        url.pop_back();
    }
    return url;
}

struct Field {
    const char* option;
    const char* variable;
    std::string ServiceEndpoints::*member;
};

// A new address needs a row here, or setAll leaves it empty and check() passes over it.
const Field kFields[] = {
    {"--service-url", "VELTARO_SERVICE_URL", &ServiceEndpoints::ServiceBaseUrl},
    {"--feedback-url", "VELTARO_FEEDBACK_URL", &ServiceEndpoints::FeedbackBaseUrl},
    {"--download-url", "VELTARO_DOWNLOAD_URL", &ServiceEndpoints::DownloadBaseUrl},
    {"--share-url", "VELTARO_SHARE_URL", &ServiceEndpoints::ShareBaseUrl},
    {"--home-page-url", "VELTARO_HOME_PAGE_URL", &ServiceEndpoints::HomePageUrl},
};

// Leaves allowPlainHttp as it was.
void setAll(ServiceEndpoints& endpoints, const std::string& base) {
    for (const Field& field : kFields) {
        endpoints.*field.member = withoutTrailingSlash(base);
    }
}

}  // namespace

ServiceEndpoints ServiceEndpoints::defaults() {
    return withBase(kDefaultBase);
}

ServiceEndpoints ServiceEndpoints::withBase(const std::string& base) {
    ServiceEndpoints endpoints;
    setAll(endpoints, base);
    return endpoints;
}

std::string ServiceEndpoints::check() const {
    for (const Field& field : kFields) {
        const std::string& url = this->*field.member;
        if (!engine::isAllowedUrl(url, allowPlainHttp)) {
            // Skips the leading "--", so "--share-url" reads "share-url" in the message.
            return std::string(field.option + 2) + " \"" + url +
                   "\" is not allowed (https, or plain http to this machine only unless "
                   "--allow-plain-http is given)";
        }
    }
    return {};
}

const ServiceEndpoints& GetServiceEndpoints() {
    return current();
}

void SetServiceEndpoints(const ServiceEndpoints& endpoints) {
    current() = endpoints;
    // Redirect hops are checked by the client against the same switch.
    engine::HttpClient::instance().setAllowPlainHttp(endpoints.allowPlainHttp);
}

ServiceEndpoints EndpointsFromEnvironment(ServiceEndpoints base) {
    if (const char* all = std::getenv("VELTARO_SERVICE"); all && *all) {
        setAll(base, all);
    }
    for (const Field& field : kFields) {
        if (const char* value = std::getenv(field.variable); value && *value) {
            base.*field.member = withoutTrailingSlash(value);
        }
    }
    if (const char* plain = std::getenv("VELTARO_ALLOW_PLAIN_HTTP"); plain && *plain) {
        // A set value other than "1", such as "true", turns the switch off even if the base had it
        // on; unset or empty keeps the base's.
        base.allowPlainHttp = std::string(plain) == "1";
    }
    return base;
}

std::optional<EndpointArgs> ParseEndpointArgs(const std::vector<std::string>& args,
                                              const ServiceEndpoints& base, std::string* error) {
    EndpointArgs result{base, {}};
    std::string all;
    // The pointers lead into kFields, which outlives the call.
    std::vector<std::pair<const Field*, std::string>> single;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const Field* field = nullptr;
        for (const Field& candidate : kFields) {
            if (arg == candidate.option) {
                field = &candidate;
            }
        }
        if (arg == "--allow-plain-http") {
            result.endpoints.allowPlainHttp = true;
            continue;
        }
        if (arg != "--service" && !field) {
            result.unused.push_back(arg);
            continue;
        }
        // An empty value counts as missing, so an empty `all` below can only mean that --service
        // was not given.
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            if (error) {
                *error = arg + " needs an address";
            }
            return std::nullopt;
        }
        // Steps over the value so the loop does not read it as an argument.
        const std::string& value = args[++i];
        if (field) {
            single.emplace_back(field, value);
        } else {
            all = value;
        }
    }
    // The one base first, so a single override wins wherever it stands on the line.
    if (!all.empty()) {
        setAll(result.endpoints, all);
    }
    for (const auto& [field, value] : single) {
        result.endpoints.*field->member = withoutTrailingSlash(value);
    }
    // Checked after the whole line is read, so --allow-plain-http also covers addresses given
    // before it.
    if (std::string problem = result.endpoints.check(); !problem.empty()) {
        if (error) {
            *error = problem;
        }
        return std::nullopt;
    }
    return result;
}
