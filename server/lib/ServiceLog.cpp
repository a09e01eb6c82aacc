#include "server/lib/ServiceLog.h"

#include <atomic>

namespace service_log {

namespace {
std::atomic<Level> g_level{Level::Info};
}

void setLevel(Level level) {
    g_level = level;
}

bool enabled(Level level) {
    return static_cast<int>(level) <= static_cast<int>(g_level.load());
}

}  // namespace service_log
