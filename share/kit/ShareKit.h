#pragma once

#include <vector>

#include "share/kit/ShareKitTypes.h"

// The social-sharing kit as the program drives it. Every result handler is called once per
// operation, later, on the thread on which the kit reports (not the caller's thread).
class ShareKit {
  public:
    virtual ~ShareKit() = default;

    virtual void open(const std::string& appKey, bool useAppTrusteeship) = 0;
    virtual void setPlatformConfig(int platform, const ShareKitDictionary& config) = 0;
    virtual bool hasAutorized(int platform) = 0;
    virtual void authorize(int platform, ShareKitAuthHandler handler) = 0;
    virtual void getUserInfo(int platform, ShareKitUserInfoHandler handler) = 0;
    // An empty platform list offers every platform.
    virtual void showShareMenu(const std::vector<int>& platforms, const ShareKitDictionary& content,
                               float x, float y, int arrowDirection,
                               ShareKitShareHandler handler) = 0;
};
