#pragma once

#include <string>
#include <vector>

// The layout files of the program as they are in the source tree (names like "Home.json"),
// sorted; the build copies each into public/.
std::vector<std::string> sourceLayoutNames();
// The source copy of a layout.
std::string sourceLayoutPath(const std::string& name);
// The built copy the program reads.
std::string builtLayoutPath(const std::string& name);
