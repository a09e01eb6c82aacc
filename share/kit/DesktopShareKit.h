#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "engine/platform/Clipboard.h"
#include "share/kit/ShareKit.h"
#include "share/kit/ShareKitReporter.h"

// The sharing kit of a desktop, where no social platform's app is at hand: the share menu puts
// the share's text and link on the clipboard, so the user can paste them wherever they like,
// and reports success; a social login cannot happen here and reports failure.
class DesktopShareKit : public ShareKit {
  public:
    // Null: the platform's clipboard at the time of each share.
    explicit DesktopShareKit(std::shared_ptr<engine::Clipboard> clipboard = nullptr);

    void open(const std::string& appKey, bool useAppTrusteeship) override;
    void setPlatformConfig(int platform, const ShareKitDictionary& config) override;
    bool hasAutorized(int platform) override;
    void authorize(int platform, ShareKitAuthHandler handler) override;
    void getUserInfo(int platform, ShareKitUserInfoHandler handler) override;
    void showShareMenu(const std::vector<int>& platforms, const ShareKitDictionary& content,
                       float x, float y, int arrowDirection, ShareKitShareHandler handler) override;

    // The text a share puts on the clipboard: the content (or description), then the link.
    static std::string clipboardText(const ShareKitDictionary& content);

    bool isOpen() const;
    ShareKitDictionary platformConfig(int platform) const;
    // For tests: true once every report made so far has been delivered.
    bool waitForReports(double seconds) { return reporter_.waitUntilIdle(seconds); }
    std::thread::id reportThreadId() const { return reporter_.threadId(); }

  private:
    std::shared_ptr<engine::Clipboard> clipboard_;
    mutable std::mutex mutex_;
    bool open_ = false;
    std::map<int, ShareKitDictionary> configs_;
    ShareKitReporter reporter_;  // last: stopped before the members its reports might read
};
