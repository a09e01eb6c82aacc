/*
 * Keeps the log threshold in one atomic, readable from several threads without a lock, and formats
 * UTC time stamps.
 */
#include "server/lib/ServiceLog.h"

#include <atomic>
#include <ctime>

namespace service_log {

namespace {
std::atomic<Level> g_level{Level::Info};
}

void setLevel(Level level) {
    g_level = level;
}

// A threshold of Warning lets Error and Warning through, not Info.
bool enabled(Level level) {
    return static_cast<int>(level) <= static_cast<int>(g_level.load());
}

std::string utcStamp() {
    char stamp[32];
    const std::time_t t = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&t, &utc);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return stamp;
}

}  // namespace service_log
