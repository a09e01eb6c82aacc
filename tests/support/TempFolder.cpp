/*
 * Creates a uniquely named folder with mkdtemp and deletes it on destruction; if creation fails,
 * path_ stays empty and nothing is removed.
 */
#include "TempFolder.h"

#include <cstdlib>

TempFolder::TempFolder(const std::string& name) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("veltaro-" + name + "-XXXXXX")).string();
    if (char* made = ::mkdtemp(pattern.data())) {
        path_ = made;
    }
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) {
        std::filesystem::remove_all(path_, ignored);
    }
}
