/*
 * Lists the layout files of the source tree by bare name and turns such a name into its path in
 * the source or the built resources, so that both copies of a layout can be reached from one name.
 * The path functions don't check that the file exists.
 */
#include "LayoutFiles.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> filesUnder(const fs::path& dir, const std::vector<std::string>& exts) {
    std::vector<std::string> found;
    std::error_code ec;
    // A missing folder gives an empty list, not an exception.
    if (!fs::is_directory(dir, ec)) {
        return found;
    }
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && std::find(exts.begin(), exts.end(), ext) != exts.end()) {
            found.push_back(entry.path().string());
        }
    }
    // Directory iteration has no specified order; sorting makes the list repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

std::vector<std::string> sourceLayoutNames() {
    std::vector<std::string> names;
    for (const std::string& path :
         filesUnder(fs::path(VELTARO_SOURCE_DIR) / "resources" / "layouts", {".json"})) {
        names.push_back(fs::path(path).filename().string());
    }
    return names;
}

std::string sourceLayoutPath(const std::string& name) {
    return (fs::path(VELTARO_SOURCE_DIR) / "resources" / "layouts" / name).string();
}

std::string builtLayoutPath(const std::string& name) {
    return (fs::path(VELTARO_RESOURCES_DIR) / "public" / name).string();
}
