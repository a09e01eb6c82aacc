/*
 * Builds the content of plain, game and exam shares, opens the kit's menu with it, and runs the QQ
 * and WeChat logins through the same kit. Outcomes arrive by callback: showMenu and authorize
 * reset a state, the handlers fill it in, and callers poll it, all under mutex_. CreateShareSDK
 * passes the kit the identifiers held at that moment, so changes to them have to come before it. A
 * single process-wide object is made on first use or replaced by one with a given kit.
 */
#include "share/ShareSdk.h"

#include "common/TextUtil.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "net/ServiceEndpoints.h"
#include "share/kit/DesktopShareKit.h"

namespace {

constexpr const char* kSite = "Veltaro少儿英语";
constexpr float kMenuX = 100;
constexpr float kMenuY = 100;
constexpr int kArrowDirection = 4;

// A function-local static is constructed on the first call, so it does not depend on the
// initialization order of other files. It holds null until GetShare or GetShareWithKit fills it.
std::unique_ptr<ShareSdk>& instance() {
    static std::unique_ptr<ShareSdk> share;
    return share;
}

bool isQQ(int platform) {
    return platform == ShareKitPlatformQZone || platform == ShareKitPlatformQQ;
}

bool isWeChat(int platform) {
    return platform == ShareKitPlatformWeChatSession ||
           platform == ShareKitPlatformWeChatTimeline || platform == ShareKitPlatformWeChatFavorite;
}

// Gives the three kinds of share the same set of keys; the text doubles as the description and the
// url as the site address.
ShareKitDictionary content(const std::string& text, const std::string& image,
                           const std::string& title, const std::string& url, const char* type) {
    return {
        {"content", text}, {"image", image},       {"title", title}, {"description", text},
        {"url", url},      {"type", type},         {"siteUrl", url}, {"site", kSite},
        {"musicUrl", ""},  {"extInfo", "extInfo"},
    };
}

}  // namespace

std::string GetShareSdkKey() {
    return engine::Platform::ids().shareKitKey();
}
std::string GetShareSdkAppSecret() {
    return engine::Platform::ids().shareKitSecret();
}
std::string GetQQAppID() {
    return engine::Platform::ids().qqAppId();
}
std::string GetQQAppKey() {
    return engine::Platform::ids().qqAppKey();
}
std::string GetWeiChatAppID() {
    return engine::Platform::ids().weChatAppId();
}

// A null kit is replaced here, so the other methods use kit_ without a check. The identifiers are
// read once, at creation.
ShareSdk::ShareSdk(std::unique_ptr<ShareKit> kit)
    : kit_(kit ? std::move(kit) : std::make_unique<DesktopShareKit>()) {
    plainText = "Veltaro少儿英语";
    plainPicture = "logo.png";
    plainLink = GetServiceEndpoints().HomePageUrl + "/app";
    plainTitle = "Veltaro少儿英语";
    gameText = "我玩的Veltaro少儿英语游戏，不错哦！";
    gameTitle = "Veltaro少儿英语游戏！";
    examText = "哈哈，我家孩子考了一个不错的成绩！";
    examTitle = "Veltaro少儿英语考试结果！";
    kitKey = GetShareSdkKey();
    kitSecret = GetShareSdkAppSecret();
    qqAppId = GetQQAppID();
    qqAppKey = GetQQAppKey();
    weChatAppId = GetWeiChatAppID();
}

ShareSdk::~ShareSdk() {
    // The kit goes first so that no report runs into a half-destroyed object.
    kit_.reset();
}

void ShareSdk::CreateShareSDK() {
    kit_->open(kitKey, false);
    kit_->setPlatformConfig(ShareKitPlatformQZone, {{"app_id", qqAppId}, {"app_key", qqAppKey}});
    ShareKitDictionary weChat = {{"app_id", weChatAppId}};
    // The constructor does not fill this secret, so the key is passed on only when someone has set
    // the member beforehand.
    if (!weChatAppSecret.empty()) {
        weChat["app_secret"] = weChatAppSecret;
    }
    for (int platform : {ShareKitPlatformWeChatSession, ShareKitPlatformWeChatTimeline,
                         ShareKitPlatformWeChatFavorite}) {
        kit_->setPlatformConfig(platform, weChat);
    }
    kit_->setPlatformConfig(ShareKitPlatformQQ, {{"app_id", qqAppId}});
}

ShareKitDictionary ShareSdk::plainShareContent() const {
    return content(plainText, plainPicture, plainTitle, plainLink, "2");
}

// With folder "a" and picture "b" the image address ends in /ovra/game/a/b.png, while the page
// receives img=b without the extension. The title is encoded because a character such as '&' in it
// would otherwise start a new parameter.
ShareKitDictionary ShareSdk::gameShareContent(const std::string& first, const std::string& picture,
                                              const std::string& folder) const {
    const ServiceEndpoints& endpoints = GetServiceEndpoints();
    const std::string image =
        endpoints.DownloadBaseUrl + "/ovra/game/" + folder + "/" + picture + ".png";
    const std::string page =
        endpoints.ShareBaseUrl + "/wx/game.asp?app=" + UrlEncode(first) + "&img=" + picture;
    return content(gameText, image, gameTitle, page, "2");
}

ShareKitDictionary ShareSdk::examShareContent(const std::string& first, const std::string& second,
                                              int score) const {
    const ServiceEndpoints& endpoints = GetServiceEndpoints();
    const std::string image =
        endpoints.DownloadBaseUrl + "/ovra/cj/" + std::to_string(score) + ".png";
    const std::string page = endpoints.ShareBaseUrl + "/wx/unittest.asp?app=" + UrlEncode(first) +
                             "&unit=" + UrlEncode(second) + "&results=" + std::to_string(score);
    return content(examText, image, examTitle, page, "1");
}

void ShareSdk::showMenu(const ShareKitDictionary& dictionary) {
    // Cleared before the menu opens: a kit may report at once on its own thread, and a
    // result cleared after it arrived would be lost.
    setShareState(kNothing);
    // The callback holds a bare this, so the kit must not report after the object is gone; the
    // destructor's order serves that.
    kit_->showShareMenu({}, dictionary, kMenuX, kMenuY, kArrowDirection,
                        [this](int state, int platform, const ShareKitDictionary& info,
                               const ShareKitDictionary& error) {
                            shareResultHandler(state, platform, info, error);
                        });
}

void ShareSdk::Share() {
    showMenu(plainShareContent());
}

void ShareSdk::GameShare(const std::string& first, const std::string& picture,
                         const std::string& folder) {
    showMenu(gameShareContent(first, picture, folder));
}

void ShareSdk::CJShare(const std::string& first, const std::string& second, int score) {
    showMenu(examShareContent(first, second, score));
}

// The member pointer chooses which open id is cleared, so both logins share this path. Id and
// state are reset under one lock: whoever sees the new kNothing cannot afterwards read the
// previous login's id.
void ShareSdk::authorize(int platform, std::string ShareSdk::*openId) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        this->*openId = std::string();
        loginState_ = kNothing;
    }
    if (!kit_->hasAutorized(platform)) {
        kit_->authorize(platform, [this](int state, int p, const ShareKitDictionary& error) {
            authResultHandler(state, p, error);
        });
    }
    // Asked for in either case, because of the two login handlers only getUserResultHandler stores
    // a success.
    kit_->getUserInfo(platform, [this](int state, int p, const ShareKitDictionary& info,
                                       const ShareKitDictionary& error) {
        getUserResultHandler(state, p, info, error);
    });
}

void ShareSdk::AuthorizeQQ() {
    authorize(ShareKitPlatformQQ, &ShareSdk::qqOpenId_);
}

void ShareSdk::AuthorizeWC() {
    authorize(ShareKitPlatformWeChatSession, &ShareSdk::weChatOpenId_);
}

void ShareSdk::shareResultHandler(int state, int platform, const ShareKitDictionary& /*shareInfo*/,
                                  const ShareKitDictionary& /*error*/) {
    // The clipboard is tested first, since the general success branch below would match it too.
    // States other than success and failure leave the stored value unchanged.
    if (state == kSucceeded && platform == ShareKitPlatformClipboard) {
        setShareState(kCopied);
    } else if (state == kSucceeded || state == kFailed) {
        setShareState(state);
    }
}

const char* ShareSdk::shareNotice(int state) {
    switch (state) {
        case kSucceeded:
            return "分享成功！";
        case kCopied:
            return "链接已复制，可以粘贴给朋友啦！";
        case kFailed:
            return "分享失败！";
        default:
            return "";
    }
}

void ShareSdk::authResultHandler(int state, int /*platform*/, const ShareKitDictionary& /*error*/) {
    // Success is only logged here: the login counts as done once the user information has yielded
    // an open id.
    if (state == kSucceeded) {
        engine::log("shouquanchenggong");
    } else if (state == kFailed) {
        engine::log("shouquanshibai");
        setLoginState(kFailed);
    }
}

void ShareSdk::getUserResultHandler(int state, int platform, const ShareKitDictionary& userInfo,
                                    const ShareKitDictionary& /*error*/) {
    // Held for the whole scan so that id and state change together, and a poller that reads
    // kSucceeded finds the id in place. The state is assigned directly because setLoginState would
    // lock the same non-recursive mutex again.
    std::lock_guard<std::mutex> lock(mutex_);
    if (state == kSucceeded) {
        for (const auto& [key, value] : userInfo) {
            // Keys are matched by substring. For QQ the id is cut out of the picture's address;
            // for WeChat the value itself is the id.
            if (isQQ(platform) && key.find("figureurl_1") != std::string::npos) {
                qqOpenId_ = PasingUid(value);
                loginState_ = kSucceeded;
                return;
            }
            if (isWeChat(platform) && key.find("openid") != std::string::npos) {
                weChatOpenId_ = value;
                loginState_ = kSucceeded;
                return;
            }
        }
    }
    // Also reached when a successful answer has no matching key, so the poller is not left at
    // kNothing.
    loginState_ = kFailed;
}

// "a/b/ID/50" gives "ID": the last slash is at 6, the one before at 3, so two characters are taken
// from 4. With a single slash the part starts at 0, and "ID/50" gives "ID" as well.
std::string ShareSdk::PasingUid(const std::string& address) {
    const auto last = address.rfind('/');
    // A slash at 0 has nothing before it, and last - 1 would wrap round in the search below.
    if (last == std::string::npos || last == 0) {
        return {};
    }
    const auto previous = address.rfind('/', last - 1);
    const std::size_t start = previous == std::string::npos ? 0 : previous + 1;
    return address.substr(start, last - start);
}

int ShareSdk::getShareState() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return shareState_;
}

void ShareSdk::setShareState(int state) {
    std::lock_guard<std::mutex> lock(mutex_);
    shareState_ = state;
}

int ShareSdk::getLoginState() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return loginState_;
}

void ShareSdk::setLoginState(int state) {
    std::lock_guard<std::mutex> lock(mutex_);
    loginState_ = state;
}

// Returns a copy made under the lock, as a reference would be read while a kit thread may be
// writing.
std::string ShareSdk::getQQOpenId() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return qqOpenId_;
}

std::string ShareSdk::getWeChatOpenId() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return weChatOpenId_;
}

// The holder keeps ownership; the pointer is valid until GetShareWithKit or ReleaseShare.
ShareSdk* GetShare() {
    if (!instance()) {
        instance() = std::make_unique<ShareSdk>();
    }
    return instance().get();
}

ShareSdk* GetShareWithKit(std::unique_ptr<ShareKit> kit) {
    // The new object is complete before the old one is destroyed, so both kits exist for a moment.
    instance() = std::make_unique<ShareSdk>(std::move(kit));
    return instance().get();
}

// A later GetShare starts afresh, with an object on which CreateShareSDK has not been called.
void ReleaseShare() {
    instance().reset();
}
