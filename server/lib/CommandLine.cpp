#include "server/lib/CommandLine.h"

#include <charconv>

namespace {

bool parseNumber(const std::string& text, long long low, long long high, long long& out) {
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

}  // namespace

std::string CommandLineUsage() {
    return "usage: veltaro-service --data-dir DIR --content-dir DIR [--listen ADDR] [--port N]\n"
           "       [--sms-log FILE] [--public-url URL] [--tls-cert FILE --tls-key FILE]\n"
           "       [--header-timeout SECONDS] [--max-connections-per-address N] [--threads N]\n"
           "       [--max-concurrent-hashes N] [--fast-hash-for-tests]\n"
           "       [--test-verified-openid-prefix PREFIX]\n";
}

std::optional<ServiceOptions> ParseCommandLine(const std::vector<std::string>& args,
                                               std::string& error) {
    ServiceOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--fast-hash-for-tests") {
            options.fastHashForTests = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            error = "missing value for " + arg;
            return std::nullopt;
        }
        const std::string& value = args[++i];
        long long number = 0;
        if (arg == "--listen") {
            options.listenAddress = value;
        } else if (arg == "--port") {
            if (!parseNumber(value, 0, 65535, number)) {
                error = "bad port";
                return std::nullopt;
            }
            options.port = static_cast<int>(number);
        } else if (arg == "--data-dir") {
            options.dataDir = value;
        } else if (arg == "--content-dir") {
            options.contentDir = value;
        } else if (arg == "--sms-log") {
            options.smsLog = value;
        } else if (arg == "--public-url") {
            options.publicUrl = value;
        } else if (arg == "--tls-cert") {
            options.tlsCert = value;
        } else if (arg == "--tls-key") {
            options.tlsKey = value;
        } else if (arg == "--header-timeout") {
            if (!parseNumber(value, 1, 3600, number)) {
                error = "bad header timeout";
                return std::nullopt;
            }
            options.headerTimeoutSeconds = static_cast<int>(number);
        } else if (arg == "--max-connections-per-address") {
            if (!parseNumber(value, 1, 100000, number)) {
                error = "bad connection cap";
                return std::nullopt;
            }
            options.maxConnectionsPerAddress = static_cast<std::size_t>(number);
        } else if (arg == "--threads") {
            if (!parseNumber(value, 1, 1024, number)) {
                error = "bad thread count";
                return std::nullopt;
            }
            options.threads = static_cast<std::size_t>(number);
        } else if (arg == "--max-concurrent-hashes") {
            if (!parseNumber(value, 1, 64, number)) {
                error = "bad hash cap";
                return std::nullopt;
            }
            options.maxConcurrentHashes = static_cast<std::size_t>(number);
        } else if (arg == "--test-verified-openid-prefix") {
            options.testVerifiedOpenIdPrefix = value;
        } else if (arg == "--test-clock-file") {
            // Deliberately left out of the usage text: it lets a caller move the clock.
            options.testClockFile = value;
        } else {
            error = "unknown option " + arg;
            return std::nullopt;
        }
    }
    if (options.dataDir.empty() || options.contentDir.empty()) {
        error = "--data-dir and --content-dir are required";
        return std::nullopt;
    }
    if (options.tlsCert.empty() != options.tlsKey.empty()) {
        error = "--tls-cert and --tls-key go together";
        return std::nullopt;
    }
    if (options.smsLog.empty()) {
        options.smsLog = options.dataDir + "/sms.log";
    }
    if (options.publicUrl.empty()) {
        options.publicUrl = std::string(options.tlsCert.empty() ? "http://" : "https://") +
                            options.listenAddress + ":" + std::to_string(options.port);
    }
    return options;
}
