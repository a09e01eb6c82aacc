/*
 * Turns the program's arguments into a ServiceOptions, or into nullopt with a message in error.
 * Config files are first unfolded in place into one flat argument list, so getopt_long sees a
 * single sequence and a later option overrides an earlier one wherever either was written. Checks
 * that involve several options, and defaults derived from others, wait until the whole list is
 * read. The scan uses getopt's global state, so two calls must not run at the same time.
 */
#include "server/lib/CommandLine.h"

#include <getopt.h>

#include <charconv>
#include <fstream>
#include <sstream>

namespace {

// Numbering starts above every character code, so no option can be mistaken for the ':' or '?'
// that getopt_long itself returns.
enum Option : int {
    kListen = 1000,
    kPort,
    kDataDir,
    kContentDir,
    kSmsLog,
    kPublicUrl,
    kTlsCert,
    kTlsKey,
    kHeaderTimeout,
    kMaxConnections,
    kThreads,
    kMaxHashes,
    kTrustedProxy,
    kLogLevel,
    kFastHash,
    kTestOpenIdPrefix,
    kTestClockFile,
    kConfig,
    kHelp,
    kDatabase,
    kCodeKeyFile,
};

// The null flag pointer makes getopt_long return the last field, which the switch in
// ParseCommandLine() selects on. A new option needs an enum value, a row here and a case there;
// the all-zero row ends the table.
const option kOptions[] = {
    {"listen", required_argument, nullptr, kListen},
    {"port", required_argument, nullptr, kPort},
    {"data-dir", required_argument, nullptr, kDataDir},
    {"database", required_argument, nullptr, kDatabase},
    {"code-key-file", required_argument, nullptr, kCodeKeyFile},
    {"content-dir", required_argument, nullptr, kContentDir},
    {"sms-log", required_argument, nullptr, kSmsLog},
    {"public-url", required_argument, nullptr, kPublicUrl},
    {"tls-cert", required_argument, nullptr, kTlsCert},
    {"tls-key", required_argument, nullptr, kTlsKey},
    {"header-timeout", required_argument, nullptr, kHeaderTimeout},
    {"max-connections-per-address", required_argument, nullptr, kMaxConnections},
    {"threads", required_argument, nullptr, kThreads},
    {"max-concurrent-hashes", required_argument, nullptr, kMaxHashes},
    {"trusted-proxy", required_argument, nullptr, kTrustedProxy},
    {"log-level", required_argument, nullptr, kLogLevel},
    {"fast-hash-for-tests", no_argument, nullptr, kFastHash},
    {"test-verified-openid-prefix", required_argument, nullptr, kTestOpenIdPrefix},
    // Deliberately left out of the usage text: it lets a caller move the clock.
    {"test-clock-file", required_argument, nullptr, kTestClockFile},
    {"config", required_argument, nullptr, kConfig},
    {"help", no_argument, nullptr, kHelp},
    {nullptr, 0, nullptr, 0},
};

// The bounds are inclusive, and out is written only on success. Empty text and overflow come back
// as an error code from from_chars, while "80x" parses as 80 but stops before the end of the text
// and is refused for that. Leading spaces and a plus sign are refused too.
bool parseNumber(const std::string& text, long long low, long long high, long long& out) {
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

std::string trimmed(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t\r");
    const auto end = text.find_last_not_of(" \t\r");
    // Text of nothing but blanks has no first character to keep, so it gives an empty string
    // before end is used.
    return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

// A configuration file: one option a line, "name value" or "name = value", the names of the
// long options without their dashes; '#' starts a comment. Its options take the place of
// the --config option, so options after it on the command line win.
bool readConfig(const std::string& path, std::vector<std::string>& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Cutting at the first '#' comes before trimming, so a comment line becomes empty and is
        // skipped. It also means that a value cannot contain '#'. Without one, find gives npos and
        // the whole line stays.
        line = trimmed(line.substr(0, line.find('#')));
        if (line.empty()) {
            continue;
        }
        // For "port = 8080" the gap is at 4: the name is "port", the rest trims to "= 8080", and
        // dropping the '=' and trimming again leaves "8080". The forms "port 8080" and "port=8080"
        // end the same.
        const std::size_t gap = line.find_first_of(" \t=");
        const std::string name = line.substr(0, gap);
        std::string value = gap == std::string::npos ? "" : trimmed(line.substr(gap));
        if (!value.empty() && value.front() == '=') {
            value = trimmed(value.substr(1));
        }
        if (name == "config") {
            error = path + ":" + std::to_string(number) + ": config files do not nest";
            return false;
        }
        // Name and value become separate arguments, as if typed. The name is not checked here;
        // getopt_long reports an unknown one later. A line with a name alone serves options that
        // take no value.
        out.push_back("--" + name);
        if (!value.empty()) {
            out.push_back(value);
        }
    }
    return true;
}

}  // namespace

std::string CommandLineUsage() {
    return "usage: veltaro-service --data-dir DIR --content-dir DIR [--listen ADDR] [--port N]\n"
           "       [--sms-log FILE] [--public-url URL] [--tls-cert FILE --tls-key FILE]\n"
           "       [--header-timeout SECONDS] [--max-connections-per-address N] [--threads N]\n"
           "       [--max-concurrent-hashes N] [--trusted-proxy ADDR]...\n"
           "       [--database postgresql://...] [--code-key-file FILE]\n"
           "       [--log-level error|warning|info] [--config FILE] [--help]\n"
           "       [--fast-hash-for-tests] [--test-verified-openid-prefix PREFIX]\n";
}

std::optional<ServiceOptions> ParseCommandLine(const std::vector<std::string>& args,
                                               std::string& error) {
    // getopt_long takes the first element for the program name and starts reading at the second.
    std::vector<std::string> expanded = {"veltaro-service"};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A --config at the very end has no path to read, so it falls through to the list and
        // getopt_long reports the missing value.
        if (arg == "--config" && i + 1 < args.size()) {
            if (!readConfig(args[++i], expanded, error)) {
                return std::nullopt;
            }
        } else if (arg.rfind("--config=", 0) == 0) {
            // The prefix "--config=" is 9 characters long, so the path starts at index 9.
            if (!readConfig(arg.substr(9), expanded, error)) {
                return std::nullopt;
            }
        } else {
            expanded.push_back(arg);
        }
    }
    // These pointers lead into the strings of expanded, so they are taken only once that list is
    // complete: growing it afterwards could move the strings. getopt_long may reorder the
    // pointers.
    std::vector<char*> argv;
    for (std::string& a : expanded) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    ServiceOptions options;
    optind = 0;  // a fresh scan (GNU)
    opterr = 0;
    const int argc = static_cast<int>(expanded.size());
    int c = 0;
    // The leading ':' in the short option string makes a missing value come back as ':' instead of
    // '?', so the two errors get different messages. No short options are defined.
    while ((c = getopt_long(argc, argv.data(), ":", kOptions, nullptr)) != -1) {
        // optarg is null for an option without a value, and a string must not be built from null.
        const std::string value = optarg != nullptr ? optarg : "";
        long long number = 0;
        switch (c) {
            case kListen:
                options.listenAddress = value;
                break;
            case kPort:
                if (!parseNumber(value, 0, 65535, number)) {
                    error = "bad port";
                    return std::nullopt;
                }
                options.port = static_cast<int>(number);
                break;
            case kDataDir:
                options.dataDir = value;
                break;
            case kDatabase:
                // Searching backwards from position 0 can match only at the start, so this is a
                // prefix test. Both spellings of the scheme pass; the rest of the address is not
                // looked at here.
                if (value.rfind("postgresql://", 0) != 0 && value.rfind("postgres://", 0) != 0) {
                    error = "--database takes a postgresql:// address";
                    return std::nullopt;
                }
                options.database = value;
                break;
            case kCodeKeyFile:
                options.codeKeyFile = value;
                break;
            case kContentDir:
                options.contentDir = value;
                break;
            case kSmsLog:
                options.smsLog = value;
                break;
            case kPublicUrl:
                options.publicUrl = value;
                break;
            case kTlsCert:
                options.tlsCert = value;
                break;
            case kTlsKey:
                options.tlsKey = value;
                break;
            case kHeaderTimeout:
                if (!parseNumber(value, 1, 3600, number)) {
                    error = "bad header timeout";
                    return std::nullopt;
                }
                options.headerTimeoutSeconds = static_cast<int>(number);
                break;
            case kMaxConnections:
                if (!parseNumber(value, 1, 100000, number)) {
                    error = "bad connection cap";
                    return std::nullopt;
                }
                options.maxConnectionsPerAddress = static_cast<std::size_t>(number);
                break;
            case kThreads:
                if (!parseNumber(value, 1, 1024, number)) {
                    error = "bad thread count";
                    return std::nullopt;
                }
                options.threads = static_cast<std::size_t>(number);
                break;
            case kMaxHashes:
                if (!parseNumber(value, 1, 64, number)) {
                    error = "bad hash cap";
                    return std::nullopt;
                }
                options.maxConcurrentHashes = static_cast<std::size_t>(number);
                break;
            case kTrustedProxy:
                // Repeats add up here, whereas for the other options that take a value the last
                // one wins.
                options.trustedProxies.push_back(value);
                break;
            case kLogLevel:
                if (value == "error") {
                    options.logLevel = ServiceOptions::LogLevel::Error;
                } else if (value == "warning") {
                    options.logLevel = ServiceOptions::LogLevel::Warning;
                } else if (value == "info") {
                    options.logLevel = ServiceOptions::LogLevel::Info;
                } else {
                    error = "bad log level " + value;
                    return std::nullopt;
                }
                break;
            case kFastHash:
                options.fastHashForTests = true;
                break;
            case kTestOpenIdPrefix:
                options.testVerifiedOpenIdPrefix = value;
                break;
            case kTestClockFile:
                options.testClockFile = value;
                break;
            case kHelp:
                options.showHelp = true;
                // Returns at once, ahead of the check for required directories, so --help works
                // alone. Options after it are not read, but a bad one before it still fails.
                return options;
            case ':':
                // optind has already moved past the option, so the one before it is the option
                // that lacks its value.
                error = std::string("missing value for ") + argv[optind - 1];
                return std::nullopt;
            // A value given to an option that takes none, such as --help=1, ends here as well.
            default:
                error = std::string("unknown option ") + argv[optind - 1];
                return std::nullopt;
        }
    }
    // getopt_long normally moves plain arguments behind the options, so the first one left over
    // stands at optind.
    if (optind < argc) {
        error = std::string("unexpected argument ") + argv[optind];
        return std::nullopt;
    }
    if (options.dataDir.empty() || options.contentDir.empty()) {
        error = "--data-dir and --content-dir are required";
        return std::nullopt;
    }
    // The two differ only when exactly one was given; both or neither pass.
    if (options.tlsCert.empty() != options.tlsKey.empty()) {
        error = "--tls-cert and --tls-key go together";
        return std::nullopt;
    }
    // Defaults are filled in after the loop because they depend on options that may come in any
    // order. With a data directory of "data" the key file becomes "data/sms-code.key".
    if (options.codeKeyFile.empty()) {
        options.codeKeyFile = options.dataDir + "/sms-code.key";
    }
    if (options.smsLog.empty()) {
        options.smsLog = options.dataDir + "/sms.log";
    }
    if (options.publicUrl.empty()) {
        // The certificate alone decides the scheme, which is enough because the check above
        // ensures that the key came with it.
        options.publicUrl = std::string(options.tlsCert.empty() ? "http://" : "https://") +
                            options.listenAddress + ":" + std::to_string(options.port);
    }
    return options;
}
