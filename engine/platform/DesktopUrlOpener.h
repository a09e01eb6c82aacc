#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "engine/platform/UrlOpener.h"

namespace engine {

// Opens web addresses with xdg-open. Only http and https addresses with a host are handed on,
// as one argument and never through a shell.
class DesktopUrlOpener : public UrlOpener {
  public:
    // Looks for xdg-open on PATH at each call.
    DesktopUrlOpener() = default;
    // Looks for xdg-open in these folders only.
    explicit DesktopUrlOpener(std::vector<std::filesystem::path> executableFolders);

    bool openUrl(const std::string& url) override;

    static bool isOpenableUrl(const std::string& url);

  private:
    std::optional<std::vector<std::filesystem::path>> executableFolders_;
};

}  // namespace engine
