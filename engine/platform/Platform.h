#pragma once

#include <memory>

#include "engine/platform/AppLauncher.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/DesktopClipboard.h"
#include "engine/platform/PlatformIds.h"
#include "engine/platform/UrlOpener.h"

namespace engine {

// The platform services of this process. Each starts as the desktop implementation; a port
// or a test installs its own. Setting null restores the desktop one; the previous service is
// returned so a test can put it back.
class Platform {
  public:
    static std::shared_ptr<AppLauncher> appLauncher();
    static std::shared_ptr<AppLauncher> setAppLauncher(std::shared_ptr<AppLauncher> launcher);

    static std::shared_ptr<UrlOpener> urlOpener();
    static std::shared_ptr<UrlOpener> setUrlOpener(std::shared_ptr<UrlOpener> opener);

    static std::shared_ptr<Clipboard> clipboard();
    static std::shared_ptr<Clipboard> setClipboard(std::shared_ptr<Clipboard> clipboard);
    // The window backend's way to the system clipboard, used by the desktop clipboard.
    static void setClipboardHandler(DesktopClipboard::Handler handler);

    static PlatformIds& ids();
};

}  // namespace engine
