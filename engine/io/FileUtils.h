#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// Where resources are found and where the program may write. Names are resolved through the
// search paths in order (device-class folder before the shared one), then the writable folder,
// where downloaded pictures land. Resolutions are cached until the paths change. Safe to call
// from the download worker as well as the main thread.
class FileUtils {
  public:
    static FileUtils& instance();

    // The folder holding the search folders; relative search paths are taken under it.
    void setResourceRoot(const std::string& dir);
    std::string resourceRoot() const;

    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path);
    std::vector<std::string> searchPaths() const;

    // Creates the folder; returns false (logged once per folder) when it cannot be made.
    bool setWritablePath(const std::string& dir);
    // With a trailing '/', or "" when none was set.
    std::string writablePath() const;

    // "" when the name is found nowhere.
    std::string fullPathForFilename(const std::string& name);
    // Registers a name the search paths do not know (a downloaded picture).
    void addFullPath(const std::string& name, const std::string& fullPath);
    void clearCache();

    bool isFileExist(const std::string& name);
    // The whole file, bytes as they are; nullopt when it cannot be read.
    std::optional<std::string> readFile(const std::string& path);
    // Writes beside the target, flushes to disk and renames over it, so a reader sees the
    // old content or the new one, never a part.
    bool writeFileAtomic(const std::string& path, const std::string& bytes);
    bool createDirectories(const std::string& path);

    // Back to a fresh state (tests).
    void reset();

  private:
    FileUtils() = default;
    std::string resolveSearchPath(const std::string& path) const;

    mutable std::mutex mutex_;

    std::string resourceRoot_;
    std::vector<std::string> searchPaths_;  // each resolved, with a trailing '/'
    std::string writablePath_;
    std::unordered_map<std::string, std::string> cache_;
    std::vector<std::string> reportedFolders_;
};

}  // namespace engine
