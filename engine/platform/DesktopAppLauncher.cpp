/*
 * Finds and starts programs of a Linux desktop by name. isAppInstalled and openApp check the name
 * with isValidAppName, then look for an executable and after it for a desktop entry, in the
 * folders fixed at construction. An executable is started directly, while an entry is handed to
 * gio or gtk-launch. downloadApp searches nothing and passes the address to a UrlOpener.
 */
#include "engine/platform/DesktopAppLauncher.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/DetachedProcess.h"
#include "engine/platform/ExecutableSearch.h"
#include "engine/platform/Platform.h"
#include "engine/platform/UrlOpener.h"

namespace engine {
namespace {

std::vector<std::filesystem::path> splitFolders(const std::string& list) {
    std::vector<std::filesystem::path> folders;
    std::size_t pos = 0;
    while (pos <= list.size()) {
        // min turns "no colon left" into the end of the list, so the last piece is taken too.
        // Empty pieces are skipped: "/a::/b" gives /a and /b.
        const auto end = std::min(list.find(':', pos), list.size());
        if (end > pos) {
            folders.emplace_back(list.substr(pos, end - pos));
        }
        pos = end + 1;
    }
    return folders;
}

bool isRegularFile(const std::filesystem::path& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file counts and a folder named like an
    // entry does not.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

DesktopAppLauncher::Folders DesktopAppLauncher::systemFolders() {
    Folders folders;
    folders.executables = pathFolders();
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // An empty variable counts as unset. The user's folder is added first, and since
    // findDesktopEntry returns the first match, the user's entry wins over a system one.
    if (dataHome && *dataHome) {
        folders.applications.push_back(std::filesystem::path(dataHome) / "applications");
    } else if (home && *home) {
        folders.applications.push_back(std::filesystem::path(home) / ".local/share/applications");
    }
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    for (const auto& dir :
         splitFolders(dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share")) {
        folders.applications.push_back(dir / "applications");
    }
    return folders;
}

bool DesktopAppLauncher::isValidAppName(const std::string& name) {
    // The cast matters because isalnum is undefined for negative char values.
    if (name.empty() || name.size() > 255 || !std::isalnum(static_cast<unsigned char>(name[0]))) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '_' || c == '+' || c == '-';
    });
}

// The environment is read once here; later changes to PATH or the XDG variables are not noticed.
DesktopAppLauncher::DesktopAppLauncher() : folders_(systemFolders()) {}

DesktopAppLauncher::DesktopAppLauncher(Folders folders, std::shared_ptr<UrlOpener> opener)
    : folders_(std::move(folders)), opener_(std::move(opener)) {}

std::optional<std::filesystem::path> DesktopAppLauncher::findDesktopEntry(
    const std::string& name) const {
    for (const auto& folder : folders_.applications) {
        // Relies on the callers having checked the name, as a slash in it could lead out of the
        // folder.
        const auto entry = folder / (name + ".desktop");
        if (isRegularFile(entry)) {
            return entry;
        }
    }
    return std::nullopt;
}

bool DesktopAppLauncher::isAppInstalled(const std::string& name) {
    if (!isValidAppName(name)) {
        return false;
    }
    // True does not promise that openApp will work, because an entry also needs gio or gtk-launch.
    return findExecutable(name, folders_.executables) || findDesktopEntry(name);
}

bool DesktopAppLauncher::openApp(const std::string& name) {
    if (!isValidAppName(name)) {
        log("platform: refused to open an application with an invalid name");
        return false;
    }
    if (const auto program = findExecutable(name, folders_.executables)) {
        // If this start fails, false is returned without trying a desktop entry.
        return spawnDetached(*program, {});
    }
    if (const auto entry = findDesktopEntry(name)) {
        // The desktop's own launcher reads the entry; its Exec line is never run by us.
        if (const auto gio = findExecutable("gio", folders_.executables)) {
            return spawnDetached(*gio, {"launch", entry->string()});
        }
        if (const auto gtkLaunch = findExecutable("gtk-launch", folders_.executables)) {
            // gio is given the entry's file, gtk-launch only the name, which it looks up itself.
            return spawnDetached(*gtkLaunch, {name});
        }
        log("platform: no launcher (gio, gtk-launch) for desktop entry %s", name.c_str());
        return false;
    }
    log("platform: application %s is not installed", name.c_str());
    return false;
}

bool DesktopAppLauncher::downloadApp(const std::string& url) {
    // Asked for on each call, so a platform opener changed later is used. With no opener at all
    // the result is false.
    const auto opener = opener_ ? opener_ : Platform::urlOpener();
    return opener && opener->openUrl(url);
}

}  // namespace engine
