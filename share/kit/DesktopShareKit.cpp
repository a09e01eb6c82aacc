/*
 * Answers a share by joining the content's text and link and writing them to a clipboard, and
 * answers logins and user info requests with a failure. The clipboard is written on the caller's
 * thread, while handlers are posted to reporter_ and run on its thread, possibly before the call
 * returns. open and setPlatformConfig store state under mutex_ for isOpen and platformConfig to
 * read; no share or login consults it, so a share works before open.
 */
#include "share/kit/DesktopShareKit.h"

#include "engine/platform/Platform.h"

namespace {

// A missing key and a key with an empty value look the same to the caller, so both lead to its
// fallback key.
std::string valueOf(const ShareKitDictionary& content, const char* key) {
    const auto found = content.find(key);
    return found == content.end() ? std::string() : found->second;
}

const ShareKitDictionary kNoLoginHere = {
    {"error_msg", "social login is not available on this device"}};

}  // namespace

DesktopShareKit::DesktopShareKit(std::shared_ptr<engine::Clipboard> clipboard)
    : clipboard_(std::move(clipboard)) {}

void DesktopShareKit::open(const std::string& /*appKey*/, bool /*useAppTrusteeship*/) {
    // The key means nothing without a kit service; it is neither kept nor logged.
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
}

void DesktopShareKit::setPlatformConfig(int platform, const ShareKitDictionary& config) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Replaces the platform's earlier config whole; keys absent from the new one are gone.
    configs_[platform] = config;
}

bool DesktopShareKit::hasAutorized(int /*platform*/) {
    return false;
}

void DesktopShareKit::authorize(int platform, ShareKitAuthHandler handler) {
    if (!handler) {
        return;
    }
    reporter_.post([handler = std::move(handler), platform] {
        handler(ShareKitStateFail, platform, kNoLoginHere);
    });
}

void DesktopShareKit::getUserInfo(int platform, ShareKitUserInfoHandler handler) {
    if (!handler) {
        return;
    }
    reporter_.post([handler = std::move(handler), platform] {
        handler(ShareKitStateFail, platform, ShareKitDictionary(), kNoLoginHere);
    });
}

// Text and link fall back separately: an empty "content", "description" = "Hi" and "url" = "u"
// give "Hi", a line break, then "u".
std::string DesktopShareKit::clipboardText(const ShareKitDictionary& content) {
    std::string text = valueOf(content, "content");
    if (text.empty()) {
        text = valueOf(content, "description");
    }
    std::string link = valueOf(content, "url");
    if (link.empty()) {
        link = valueOf(content, "siteUrl");
    }
    if (!text.empty() && !link.empty()) {
        return text + "\n" + link;
    }
    // At least one half is empty here, so this yields the other without a stray line break, or an
    // empty string, which showShareMenu reports as nothing to share.
    return text + link;
}

void DesktopShareKit::showShareMenu(const std::vector<int>& /*platforms*/,
                                    const ShareKitDictionary& content, float /*x*/, float /*y*/,
                                    int /*arrowDirection*/, ShareKitShareHandler handler) {
    // The clipboard is set here, on the caller's thread, since window systems want that; only
    // the report goes to the kit's thread.
    const std::string text = clipboardText(content);
    // Failure until the text has been handed to a clipboard.
    int state = ShareKitStateFail;
    ShareKitDictionary error;
    if (text.empty()) {
        error["error_msg"] = "nothing to share";
    } else {
        auto clipboard = clipboard_ ? clipboard_ : engine::Platform::clipboard();
        if (clipboard) {
            clipboard->setText(text);
            state = ShareKitStateSuccess;
        } else {
            error["error_msg"] = "no clipboard";
        }
    }
    // Tested only now, so a share without a handler still fills the clipboard.
    if (!handler) {
        return;
    }
    // content is copied because the caller's reference may be gone when the report runs.
    reporter_.post([handler = std::move(handler), state, content, error] {
        handler(state, ShareKitPlatformClipboard, content, error);
    });
}

bool DesktopShareKit::isOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return open_;
}

ShareKitDictionary DesktopShareKit::platformConfig(int platform) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // find rather than operator[], which would add an entry for an unknown platform and cannot be
    // used on a const map.
    const auto found = configs_.find(platform);
    return found == configs_.end() ? ShareKitDictionary() : found->second;
}
