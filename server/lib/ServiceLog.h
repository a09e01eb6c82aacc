#pragma once

#include <string>

#include "server/lib/ServiceOptions.h"

// The service's log goes to stderr (the journal under systemd); its level is set once at
// start. Nothing secret is ever logged at any level.
namespace service_log {

using Level = ServiceOptions::LogLevel;

void setLevel(Level level);
bool enabled(Level level);
// The time of a log line: "2026-12-25T17:30:00Z".
std::string utcStamp();

}  // namespace service_log
