#pragma once

#include <functional>
#include <string>

namespace engine {

// The engine log: one line per call, to standard error by default. Tests install a sink to
// read what was logged (a missing widget, a failed database open, ...).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logTagged(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

using LogSink = std::function<void(const std::string& line)>;
// Replaces the sink; an empty function restores standard error. Returns the previous sink.
LogSink setLogSink(LogSink sink);

}  // namespace engine
