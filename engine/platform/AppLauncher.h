#pragma once

#include <string>

namespace engine {

// Other applications on this device: is one there, bring it up, or fetch it. An Android build
// answers through its Java side; the desktop has DesktopAppLauncher.
class AppLauncher {
  public:
    virtual ~AppLauncher() = default;
    virtual bool isAppInstalled(const std::string& name) = 0;
    // Starts the application detached from this process; false when it could not be started.
    virtual bool openApp(const std::string& name) = 0;
    // Starts the download of an application from the address, outside this program.
    virtual bool downloadApp(const std::string& url) = 0;
};

}  // namespace engine
