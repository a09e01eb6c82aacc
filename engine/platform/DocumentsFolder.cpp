/*
 * Tries folders named by the environment in turn and returns the first that exists at the time of
 * the call, creating nothing.
 */
#include "engine/platform/DocumentsFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {

bool isFolder(const std::string& path) {
    // With an error_code, a path that cannot be examined counts as no folder instead of throwing.
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

}  // namespace

std::string documentsFolder() {
    if (const char* xdg = std::getenv("XDG_DOCUMENTS_DIR"); xdg && isFolder(xdg)) {
        return xdg;
    }
    const char* home = std::getenv("HOME");
    if (!home || !isFolder(home)) {
        return "";
    }
    const std::string documents = std::string(home) + "/Documents";
    return isFolder(documents) ? documents : home;
}

}  // namespace engine
