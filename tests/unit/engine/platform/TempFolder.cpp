/*
 * Builds the folder path from the given name and the process id, clearing leftovers at that path
 * before creating it.
 */
#include "TempFolder.h"

#include <unistd.h>

TempFolder::TempFolder(const std::string& name)
    : path_(std::filesystem::temp_directory_path() /
            ("veltaro-" + name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}
