#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// The service's time. Tests may name a file whose content, a whole number of seconds (may
// be negative), is added to every reading, so that hours of rate limits and code lifetimes
// pass in a moment. Without that file the clock is the system's.
class ServiceClock {
  public:
    explicit ServiceClock(std::string offsetFile = {}) : offsetFile_(std::move(offsetFile)) {}

    // Seconds since 1970-01-01 UTC.
    std::int64_t now() const;
    // Milliseconds since 1970-01-01 UTC: for counters that several processes share.
    std::int64_t nowMs() const;
    // For intervals: does not follow steps of the system time.
    std::chrono::steady_clock::time_point steady() const;

  private:
    // Read afresh each time, so a test can move the clock between two requests.
    std::int64_t offset() const;

    std::string offsetFile_;
};
