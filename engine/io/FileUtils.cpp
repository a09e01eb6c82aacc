/*
 * Turns resource names into full paths, remembers what it found, and reads and writes whole files.
 * Lookups try the search folders in order and the writable folder last. One mutex guards the
 * folders and the cache and is not recursive: resolveSearchPath() and createDirectories() take no
 * lock, because methods holding it call them, while readFile() and isFileExist() leave locking to
 * fullPathForFilename(). Set the resource root before relative search paths, which are joined to
 * it when they are added.
 */
#include "engine/io/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

std::string withSlash(std::string dir) {
    // An empty folder stays empty; a slash would turn it into the root of the file system.
    if (!dir.empty() && dir.back() != '/') {
        dir.push_back('/');
    }
    return dir;
}

bool isRegularFile(const std::string& path) {
    // With an error code the check does not throw, and a path that cannot be examined counts as no
    // file.
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

bool writeAll(int fd, const std::string& bytes) {
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        // write() may take fewer bytes than asked, so the loop goes on from where it stopped; a
        // call interrupted by a signal is repeated.
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// The rename is only durable once the folder entry itself reaches the disk.
void syncFolder(const std::string& dir) {
    // An empty folder means the path had no folder part, so the file lies in the working
    // directory.
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

void FileUtils::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    resourceRoot_.clear();
    searchPaths_.clear();
    writablePath_.clear();
    cache_.clear();
    reportedFolders_.clear();
}

namespace {

std::string absoluteOf(const std::string& dir) {
    std::error_code error;
    // Normalising works on the text alone: "/a/./b/../c" becomes "/a/c" without following links.
    // If no absolute path can be made, the folder is used as given.
    fs::path absolute = fs::absolute(dir, error);
    return error ? dir : absolute.lexically_normal().string();
}

}  // namespace

void FileUtils::setResourceRoot(const std::string& dir) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Full paths are handed to readers that resolve relative names again through the
    // search folders; an absolute root keeps them from being looked up twice.
    resourceRoot_ = dir.empty() ? std::string() : withSlash(absoluteOf(dir));
    cache_.clear();
}

// The caller holds the mutex. With the root "/res/", "img" becomes "/res/img/" and an empty path
// the root itself. Stored results do not follow a later change of root.
std::string FileUtils::resolveSearchPath(const std::string& path) const {
    if (!path.empty() && path.front() == '/') {
        return withSlash(path);
    }
    return withSlash(resourceRoot_ + path);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(mutex_);
    searchPaths_.clear();
    for (const auto& path : paths) {
        searchPaths_.push_back(resolveSearchPath(path));
    }
    // Folder order decides which file a name means, so earlier answers no longer count.
    cache_.clear();
}

void FileUtils::addSearchPath(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    searchPaths_.push_back(resolveSearchPath(path));
    cache_.clear();
}

bool FileUtils::setWritablePath(const std::string& dir) {
    std::lock_guard<std::mutex> lock(mutex_);
    cache_.clear();
    if (dir.empty()) {
        writablePath_.clear();
        return false;
    }
    // Stays set even if the folder cannot be created, so writablePath() reports it after a failure
    // too.
    writablePath_ = withSlash(absoluteOf(dir));
    if (createDirectories(writablePath_)) {
        // The folder holds the user's settings, account and keys: the user's alone, also
        // when an older version made it readable to others.
        struct stat info {};
        if (::stat(writablePath_.c_str(), &info) == 0 && (info.st_mode & 077) != 0) {
            ::chmod(writablePath_.c_str(), info.st_mode & 0700);
        }
        return true;
    }
    // Each folder that fails is logged once until reset(), however often it is set again.
    if (std::find(reportedFolders_.begin(), reportedFolders_.end(), writablePath_) ==
        reportedFolders_.end()) {
        reportedFolders_.push_back(writablePath_);
        log("FileUtils: cannot create the writable folder %s", writablePath_.c_str());
    }
    return false;
}

// Absolute names are checked on disk each time and bypass both the cache and the search folders.
std::string FileUtils::fullPathForFilename(const std::string& name) {
    if (name.empty()) {
        return "";
    }
    if (name.front() == '/') {
        return isRegularFile(name) ? name : "";
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // A remembered path is returned without looking at the disk again; clearCache() is needed
    // after files have moved or gone.
    if (auto hit = cache_.find(name); hit != cache_.end()) {
        return hit->second;
    }
    for (const auto& dir : searchPaths_) {
        std::string candidate = dir + name;
        if (isRegularFile(candidate)) {
            cache_[name] = candidate;
            return candidate;
        }
    }
    if (!writablePath_.empty()) {
        std::string candidate = writablePath_ + name;
        if (isRegularFile(candidate)) {
            cache_[name] = candidate;
            return candidate;
        }
    }
    // Misses are not remembered, so a file created later is found by the next call.
    return "";
}

// Binds a name to a path without checking that the file exists. The binding goes before the search
// folders but is lost whenever the cache is cleared, as by adding a search path.
void FileUtils::addFullPath(const std::string& name, const std::string& fullPath) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!name.empty()) {
        cache_[name] = fullPath;
    }
}

void FileUtils::clearCache() {
    std::lock_guard<std::mutex> lock(mutex_);
    cache_.clear();
}

std::string FileUtils::resourceRoot() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return resourceRoot_;
}

std::vector<std::string> FileUtils::searchPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return searchPaths_;
}

std::string FileUtils::writablePath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return writablePath_;
}

bool FileUtils::isFileExist(const std::string& name) {
    return !fullPathForFilename(name).empty();
}

std::optional<std::string> FileUtils::readFile(const std::string& path) {
    // An absolute path goes straight to the open below, without the lookup.
    std::string full = (!path.empty() && path.front() == '/') ? path : fullPathForFilename(path);
    if (full.empty()) {
        return std::nullopt;
    }
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

// Writes a temporary file, flushes it and renames it over the target, so a reader sees the old
// content or the new, not a half-written file. On failure the target keeps its old content.
bool FileUtils::writeFileAtomic(const std::string& path, const std::string& bytes) {
    if (path.empty()) {
        return false;
    }
    fs::path target(path);
    std::string dir = target.parent_path().string();
    if (!dir.empty() && !createDirectories(dir)) {
        log("FileUtils: cannot create folder %s", dir.c_str());
        return false;
    }
    // Placed beside the target because rename() does not work across file systems.
    std::string pattern = path + ".tmp-XXXXXX";
    // mkstemp() writes the name it chose into this buffer, so it must be writable and end in a
    // null.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        log("FileUtils: cannot write beside %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete content.
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // close() stands first so that it runs even when writing failed; its own error counts too.
    ok = (::close(fd) == 0) && ok;
    if (ok) {
        ::chmod(name.data(), 0600);
        ok = ::rename(name.data(), path.c_str()) == 0;
    }
    if (!ok) {
        log("FileUtils: cannot write %s: %s", path.c_str(), std::strerror(errno));
        ::unlink(name.data());
        return false;
    }
    syncFolder(dir);
    std::lock_guard<std::mutex> lock(mutex_);
    cache_.erase(path);
    return true;
}

bool FileUtils::createDirectories(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    std::error_code ec;
    fs::create_directories(path, ec);
    // Asks for the result instead of using create_directories()' return value, which is false for
    // a folder that already exists.
    return fs::is_directory(path, ec);
}

}  // namespace engine
