/*
 * Opens, appends to and closes the file on each send under a mutex, and reports success only when
 * the whole line was written.
 */
#include "server/lib/FileSmsSink.h"

#include <fcntl.h>
#include <unistd.h>

bool FileSmsSink::send(const std::string& mobile, const std::string& text) {
    std::lock_guard lock(mutex_);
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    const std::string line = mobile + " " + text + "\n";
    const bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    // close() comes first so that the descriptor is released after a failed write too.
    return ::close(fd) == 0 && ok;
}
