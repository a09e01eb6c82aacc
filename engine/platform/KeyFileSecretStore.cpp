/*
 * Keeps a secret key in a single file. Reading opens the file once and checks owner, mode, type
 * and size on that open descriptor before taking any bytes; a file that fails a check is logged
 * and reported as no key. Writing goes through a temporary file in the same folder, which is
 * flushed, closed and then renamed over the target.
 */
#include "engine/platform/KeyFileSecretStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {

// A write may take fewer bytes than asked, so the rest is retried from where it stopped; a signal
// is no failure.
bool writeAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Succeeds only with the full size: end of file (a read of 0) before that is a failure, as is any
// error but EINTR.
bool readAll(int fd, unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t got = ::read(fd, data, size);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace

// path_ is built from folder_, so folder_ must stay declared first in the class.
KeyFileSecretStore::KeyFileSecretStore(std::filesystem::path folder, std::string fileName)
    : folder_(std::move(folder)), path_(folder_ / fileName) {}

std::optional<SecretKey> KeyFileSecretStore::getKey() {
    // O_NOFOLLOW makes the open fail when the last path component is a link. That is logged below,
    // while a file that does not exist yet is the normal first run and stays silent.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) {
            log("platform: key file %s cannot be opened (%s), not used", path_.c_str(),
                std::strerror(errno));
        }
        return std::nullopt;
    }
    std::optional<SecretKey> result;
    // The descriptor is examined, not the path, so the checks and the read concern the same file
    // even if the path is replaced meanwhile.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        log("platform: key file %s is not a regular file, not used", path_.c_str());
    } else if (info.st_uid != ::geteuid()) {
        log("platform: key file %s belongs to another user, not used", path_.c_str());
    } else if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        log("platform: key file %s is open to other users, not used", path_.c_str());
    } else if (info.st_size != static_cast<off_t>(SecretKey().size())) {
        log("platform: key file %s is damaged, not used", path_.c_str());
    } else {
        SecretKey key{};
        if (readAll(fd, key.data(), key.size())) {
            result = key;
        } else {
            log("platform: key file %s cannot be read, not used", path_.c_str());
        }
    }
    ::close(fd);
    return result;
}

bool KeyFileSecretStore::putKey(const SecretKey& key) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder_, error)) {
        std::filesystem::create_directories(folder_, error);
        if (error) {
            log("platform: cannot create the folder for %s", path_.c_str());
            return false;
        }
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, error);
    }
    // Written beside the target and renamed over it, so a reader sees the old key or the new
    // one, never a part, and a link planted at the target is replaced, not followed.
    std::string tempName = ".";
    // The leading dot hides the temporary file, and mkostemp replaces the six X with a unique
    // ending. It must lie in folder_, because a rename is atomic only within one file system.
    tempName.append(path_.filename().string()).append(".XXXXXX");
    std::string temp = (folder_ / tempName).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        log("platform: cannot write %s (%s)", path_.c_str(), std::strerror(errno));
        return false;
    }
    // The data is flushed before the rename; otherwise a crash could leave the new name on a file
    // whose bytes never reached the disk.
    const bool written = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 &&
                         writeAll(fd, key.data(), key.size()) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temp.c_str(), path_.c_str()) != 0) {
        log("platform: cannot write %s (%s)", path_.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    // Flushing the folder makes the rename itself last through a crash. The key is already in
    // place, so a failure here does not change the result.
    const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace engine
