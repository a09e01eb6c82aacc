#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Everything the service is told on its command line.
struct ServiceOptions {
    std::string listenAddress = "127.0.0.1";
    int port = 8765;
    std::string dataDir;
    // Empty: SQLite in the data folder; else a PostgreSQL URI ("postgresql://...") that
    // several processes share.
    std::string database;
    // The key of the SMS code digests (empty: <data dir>/sms-code.key); processes sharing
    // one database need the same one.
    std::string codeKeyFile;
    std::string contentDir;
    std::string smsLog;     // empty: <data dir>/sms.log
    std::string publicUrl;  // empty: http://<listen>:<port>
    std::string tlsCert;
    std::string tlsKey;
    int headerTimeoutSeconds = 10;
    std::size_t maxConnectionsPerAddress = 16;
    // Proxies in front (nginx): their X-Forwarded-For is believed, and their connections
    // are not capped per address.
    std::vector<std::string> trustedProxies;
    // A connection holds a thread while it is served; logins waiting for a hash hold theirs.
    std::size_t threads = 256;
    std::size_t maxConcurrentHashes = 2;
    bool fastHashForTests = false;
    // Open ids starting with this prefix count as confirmed (tests only; empty: none).
    std::string testVerifiedOpenIdPrefix;
    // A file holding seconds added to the service's clock, read at every use (tests only).
    std::string testClockFile;
    // Info logs every answer (never a query string); warning only what needs a look.
    enum class LogLevel { Error, Warning, Info };
    LogLevel logLevel = LogLevel::Info;
    bool showHelp = false;
};
