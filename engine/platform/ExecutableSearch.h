#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The folders of the PATH environment variable, in order (empty entries dropped).
std::vector<std::filesystem::path> pathFolders();

// The first regular, executable file of that name in the folders. The name must be a plain
// file name: one with a "/" is never searched.
std::optional<std::filesystem::path> findExecutable(
    const std::string& name, const std::vector<std::filesystem::path>& folders);

}  // namespace engine
