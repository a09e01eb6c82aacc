#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// Starts the program with exactly these arguments (no shell ever sees them), in a session of
// its own that outlives this process and leaves no child behind to reap. The program's name
// is passed as the first argument by itself. False when the process could not be created.
bool spawnDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments);

}  // namespace engine
