#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "engine/platform/AppLauncher.h"

namespace engine {

class UrlOpener;

// Applications of a Linux desktop: an executable on PATH, or a desktop entry "<name>.desktop"
// in the XDG applications folders. Names are plain identifiers (letters, digits, ".", "_",
// "+", "-", starting with a letter or digit), so a name can never become a path or an option.
class DesktopAppLauncher : public AppLauncher {
  public:
    struct Folders {
        std::vector<std::filesystem::path> executables;   // searched for programs and launchers
        std::vector<std::filesystem::path> applications;  // searched for desktop entries
    };

    // PATH, and $XDG_DATA_HOME/applications then each of $XDG_DATA_DIRS/applications.
    static Folders systemFolders();
    static bool isValidAppName(const std::string& name);

    DesktopAppLauncher();
    // The opener is used by downloadApp(); null means the platform's current one.
    explicit DesktopAppLauncher(Folders folders, std::shared_ptr<UrlOpener> opener = nullptr);

    bool isAppInstalled(const std::string& name) override;
    bool openApp(const std::string& name) override;
    bool downloadApp(const std::string& url) override;

  private:
    std::optional<std::filesystem::path> findDesktopEntry(const std::string& name) const;

    Folders folders_;
    std::shared_ptr<UrlOpener> opener_;
};

}  // namespace engine
