/*
 * Shifts each reading of the system clocks by the seconds held in an optional offset file. The
 * three public readings go through offset(), which opens the file anew on each call and falls back
 * to 0 when it is missing, empty or malformed, so a bad file leaves the plain system time.
 */
#include "server/lib/ServiceClock.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <ctime>

namespace {

// Ten years either way is more than any test needs and far from overflow.
constexpr std::int64_t kMaxOffset = 10LL * 366 * 24 * 3600;

}  // namespace

std::int64_t ServiceClock::offset() const {
    if (offsetFile_.empty()) {
        return 0;
    }
    const int fd = ::open(offsetFile_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0;  // not written yet: no offset
    }
    char text[32];
    const ssize_t n = ::read(fd, text, sizeof text);
    ::close(fd);
    // A failed read returns -1 and is treated like an empty file.
    std::size_t length = n > 0 ? static_cast<std::size_t>(n) : 0;
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == ' ')) {
        --length;
    }
    if (length == 0) {
        return 0;
    }
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text, text + length, value);
    // Text filling all 32 bytes may have been cut off, so it is refused even if it parses; "12x"
    // is refused because parsing stops before the end.
    if (ec != std::errc() || end != text + length || n == sizeof text || value > kMaxOffset ||
        value < -kMaxOffset) {
        std::fprintf(stderr, "test clock file: not a number of seconds, no offset applied\n");
        return 0;
    }
    return value;
}

std::int64_t ServiceClock::now() const {
    return static_cast<std::int64_t>(std::time(nullptr)) + offset();
}

std::int64_t ServiceClock::nowMs() const {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(since).count() + offset() * 1000;
}

std::chrono::steady_clock::time_point ServiceClock::steady() const {
    return std::chrono::steady_clock::now() + std::chrono::seconds(offset());
}
