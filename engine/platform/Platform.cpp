/*
 * Holds one replaceable slot per platform service. A getter fills an empty slot with the desktop
 * implementation and a setter swaps the slot, both under one mutex. Callers receive shared
 * pointers, so a service being used outlives its replacement.
 */
#include "engine/platform/Platform.h"

#include <mutex>

#include "engine/platform/DesktopAppLauncher.h"
#include "engine/platform/DesktopUrlOpener.h"

namespace engine {
namespace {

struct Services {
    std::mutex mutex;
    // Kept apart from the clipboard slot, so that it and its handler survive while another
    // clipboard is installed.
    std::shared_ptr<DesktopClipboard> desktopClipboard = std::make_shared<DesktopClipboard>();
    std::shared_ptr<AppLauncher> launcher;
    std::shared_ptr<UrlOpener> opener;
    std::shared_ptr<Clipboard> clipboard;
};

Services& services() {
    static Services s;
    return s;
}

// make runs with the mutex held, so it must not call a getter or setter of Platform: the mutex is
// not recursive.
template <typename T, typename Make>
std::shared_ptr<T> current(std::shared_ptr<T>& slot, Make make) {
    std::lock_guard<std::mutex> lock(services().mutex);
    if (!slot) {
        slot = make();
    }
    return slot;
}

// The returned service is null if the slot was never filled; passing that null back later again
// leads to the desktop one.
template <typename T>
std::shared_ptr<T> replace(std::shared_ptr<T>& slot, std::shared_ptr<T> next) {
    std::lock_guard<std::mutex> lock(services().mutex);
    auto previous = std::move(slot);
    slot = std::move(next);  // null: made afresh on next use
    return previous;
}

}  // namespace

std::shared_ptr<AppLauncher> Platform::appLauncher() {
    return current(services().launcher, [] { return std::make_shared<DesktopAppLauncher>(); });
}

std::shared_ptr<AppLauncher> Platform::setAppLauncher(std::shared_ptr<AppLauncher> launcher) {
    return replace(services().launcher, std::move(launcher));
}

std::shared_ptr<UrlOpener> Platform::urlOpener() {
    return current(services().opener, [] { return std::make_shared<DesktopUrlOpener>(); });
}

std::shared_ptr<UrlOpener> Platform::setUrlOpener(std::shared_ptr<UrlOpener> opener) {
    return replace(services().opener, std::move(opener));
}

std::shared_ptr<Clipboard> Platform::clipboard() {
    return current(services().clipboard,
                   [] { return std::shared_ptr<Clipboard>(services().desktopClipboard); });
}

std::shared_ptr<Clipboard> Platform::setClipboard(std::shared_ptr<Clipboard> clipboard) {
    return replace(services().clipboard, std::move(clipboard));
}

// Reaches the desktop clipboard even when another one is installed at the moment.
void Platform::setClipboardHandler(DesktopClipboard::Handler handler) {
    services().desktopClipboard->setClipboardHandler(std::move(handler));
}

PlatformIds& Platform::ids() {
    static PlatformIds ids;
    return ids;
}

}  // namespace engine
