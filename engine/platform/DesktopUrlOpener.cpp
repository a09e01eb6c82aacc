/*
 * Checks that an address has a readable web host, locates xdg-open and starts it detached. A true
 * result means the process was started, not that a page was shown.
 */
#include "engine/platform/DesktopUrlOpener.h"

#include "engine/core/Log.h"
#include "engine/io/HttpUrlRule.h"
#include "engine/platform/DetachedProcess.h"
#include "engine/platform/ExecutableSearch.h"

namespace engine {

DesktopUrlOpener::DesktopUrlOpener(std::vector<std::filesystem::path> executableFolders)
    : executableFolders_(std::move(executableFolders)) {}

bool DesktopUrlOpener::isOpenableUrl(const std::string& url) {
    // urlHost() is empty for anything but a readable http(s) address without spaces or
    // control characters.
    return !urlHost(url).empty();
}

bool DesktopUrlOpener::openUrl(const std::string& url) {
    if (!isOpenableUrl(url)) {
        log("platform: refused to open an address that is not a plain web address");
        return false;
    }
    // Without a folder list PATH is read afresh. An empty list given to the constructor still
    // counts as a list, so nothing is found.
    const auto opener =
        findExecutable("xdg-open", executableFolders_ ? *executableFolders_ : pathFolders());
    if (!opener) {
        log("platform: xdg-open not found, cannot open a web address");
        return false;
    }
    return spawnDetached(*opener, {url});
}

}  // namespace engine
