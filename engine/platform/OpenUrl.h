#pragma once

#include <string>

namespace engine {

// Opens a web address (http or https) in the system's browser through the platform's opener.
bool openUrl(const std::string& url);

}  // namespace engine
