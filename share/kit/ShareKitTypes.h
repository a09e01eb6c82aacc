#pragma once

#include <functional>
#include <map>
#include <string>

// The vocabulary of the social-sharing kit: its dictionaries, result states, platform types
// and the shapes of its result handlers.

using ShareKitDictionary = std::map<std::string, std::string>;

// Result states a kit reports. Kits may report others (a share being under way, say); callers
// act on success and failure only.
enum ShareKitState : int {
    ShareKitStateBegin = 0,
    ShareKitStateSuccess = 1,
    ShareKitStateFail = 2,
    ShareKitStateCancel = 3,
};

// Platform types the kit knows by number.
enum ShareKitPlatform : int {
    ShareKitPlatformAny = 0,
    ShareKitPlatformQZone = 6,
    ShareKitPlatformWeChatSession = 22,
    ShareKitPlatformWeChatTimeline = 23,
    ShareKitPlatformQQ = 24,
    ShareKitPlatformWeChatFavorite = 37,
    // No social platform: the content was put on the clipboard for the user to paste.
    ShareKitPlatformClipboard = 1000,
};

// Handlers run on the kit's own reporting thread, never on the caller's.
using ShareKitAuthHandler =
    std::function<void(int state, int platform, const ShareKitDictionary& error)>;
using ShareKitUserInfoHandler = std::function<void(
    int state, int platform, const ShareKitDictionary& userInfo, const ShareKitDictionary& error)>;
using ShareKitShareHandler = std::function<void(
    int state, int platform, const ShareKitDictionary& shareInfo, const ShareKitDictionary& error)>;
