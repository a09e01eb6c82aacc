/*
 * Splits PATH into folders and looks through a folder list in order for a program file. The two
 * are independent, so a caller can search a list of its own.
 */
#include "engine/platform/ExecutableSearch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace engine {

std::vector<std::filesystem::path> pathFolders() {
    std::vector<std::filesystem::path> folders;
    const char* path = std::getenv("PATH");
    if (!path) {
        return folders;
    }
    std::string all = path;
    std::size_t pos = 0;
    // For "/usr/bin::/bin" the ranges are 0-8, the empty 9-9, which is dropped, and 10-14; pos
    // then becomes 15, past the size of 14, and the loop ends.
    while (pos <= all.size()) {
        const auto end = std::min(all.find(':', pos), all.size());
        if (end > pos) {
            folders.emplace_back(all.substr(pos, end - pos));
        }
        pos = end + 1;
    }
    return folders;
}

std::optional<std::filesystem::path> findExecutable(
    const std::string& name, const std::vector<std::filesystem::path>& folders) {
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        return std::nullopt;
    }
    for (const auto& folder : folders) {
        const auto candidate = folder / name;
        struct stat info {};
        // Directories can carry the execute bit too, hence the regular file test.
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

}  // namespace engine
