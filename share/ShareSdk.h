#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "net/ShareTexts.h"
#include "share/kit/ShareKit.h"

// The program's one sharing object: the share texts, the platform identifiers, and the
// outcome of the last share and of the last social login, which it drives through the
// sharing kit. The kit reports on its own thread; the handlers only store the two states and
// the open ids, under one lock that the main thread's polls take as well. Everything else is
// for the main thread.
class ShareSdk : public ShareTexts {
  public:
    // States of the two mailboxes.
    static constexpr int kNothing = 0;
    static constexpr int kSucceeded = 1;
    static constexpr int kFailed = 2;
    // The share's content was copied for pasting, not shared: never to be told as shared.
    static constexpr int kCopied = 3;

    // What the child is told of a share's outcome (UTF-8); empty for kNothing.
    static const char* shareNotice(int state);

    // Null: the desktop kit.
    explicit ShareSdk(std::unique_ptr<ShareKit> kit = nullptr);
    ~ShareSdk();
    ShareSdk(const ShareSdk&) = delete;
    ShareSdk& operator=(const ShareSdk&) = delete;

    // Opens the kit and configures the platforms (once, at start-up).
    void CreateShareSDK();

    void Share();
    // The game share: the series title, the picture name and the game folder.
    void GameShare(const std::string& first, const std::string& picture, const std::string& folder);
    // The exam share: the series title, the paper's name and the score.
    void CJShare(const std::string& first, const std::string& second, int score);

    void AuthorizeQQ();
    void AuthorizeWC();
    bool isClientInstalled() const { return true; }

    // The kit's result handlers (any thread).
    void shareResultHandler(int state, int platform, const ShareKitDictionary& shareInfo,
                            const ShareKitDictionary& error);
    void authResultHandler(int state, int platform, const ShareKitDictionary& error);
    void getUserResultHandler(int state, int platform, const ShareKitDictionary& userInfo,
                              const ShareKitDictionary& error);

    // The part between the last two "/" of an address.
    static std::string PasingUid(const std::string& address);

    // The mailboxes, read and reset by the polling scenes.
    int getShareState() const;
    void setShareState(int state);
    int getLoginState() const;
    void setLoginState(int state);
    std::string getQQOpenId() const;
    std::string getWeChatOpenId() const;

    // The content dictionaries the shares hand to the kit.
    ShareKitDictionary plainShareContent() const;
    ShareKitDictionary gameShareContent(const std::string& first, const std::string& picture,
                                        const std::string& folder) const;
    ShareKitDictionary examShareContent(const std::string& first, const std::string& second,
                                        int score) const;

    ShareKit& kit() { return *kit_; }

    // The identifiers, from the platform at creation.
    std::string kitKey;
    std::string kitSecret;
    std::string qqAppId;
    std::string qqAppKey;
    std::string weChatAppId;
    std::string weChatAppSecret;

  private:
    void authorize(int platform, std::string ShareSdk::*openId);
    void showMenu(const ShareKitDictionary& content);

    mutable std::mutex mutex_;
    int shareState_ = kNothing;
    int loginState_ = kNothing;
    std::string qqOpenId_;
    std::string weChatOpenId_;
    // Last: destroyed first, which stops its reporting thread before the state above goes.
    std::unique_ptr<ShareKit> kit_;
};

// The platform's identifiers, empty when it has none.
std::string GetShareSdkKey();
std::string GetShareSdkAppSecret();
std::string GetQQAppID();
std::string GetQQAppKey();
std::string GetWeiChatAppID();

// The process-wide sharing object, created with the desktop kit on first use.
ShareSdk* GetShare();
// Replaces the process-wide object by one driving this kit (tests, other platforms).
ShareSdk* GetShareWithKit(std::unique_ptr<ShareKit> kit);
void ReleaseShare();
