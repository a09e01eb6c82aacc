/*
 * Carries a list page from the request to the finished lay-out, leaving the entries themselves to
 * the derived class. The answer to requestList() goes through acceptListAnswer(), which resends,
 * reports or lets it pass. For a list that passes, the derived class names the pictures in
 * waiting_ and calls awaitPictures(), whose timer runs LoadData() each second. Once waiting_ is
 * empty, LoadData() stops the timer and calls layOut(), and finishLayOut() closes the loading box
 * and reports the result.
 */
#include "scenes/home/TextbookListPage.h"

#include <algorithm>

#include "common/DisplayClass.h"
#include "common/TextUtil.h"
#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Events.h"
#include "engine/core/Log.h"
#include "engine/gfx/Label.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/Widget.h"
#include "net/ServiceMessages.h"
#include "net/ServiceRequest.h"

namespace msg = service_messages;

namespace {

constexpr const char* kLoadingData = "加载数据...";
constexpr const char* kLoaded = "加载成功！";
// The timer's key: awaitPictures() schedules under it and LoadData() unschedules by it, so both
// must use the same one.
constexpr const char* kLoadTimer = "LoadData";

}  // namespace

// Only the pointers are kept, so the texts must outlive the page, as string literals do.
TextbookListPage::TextbookListPage(const char* pageName, const char* entryName)
    : pageName_(pageName), entryName_(entryName) {}

TextbookListPage::~TextbookListPage() = default;

bool TextbookListPage::isPhone() {
    return GetSQLData()->deviceClass == E_Display_Phone;
}

engine::Vec2 TextbookListPage::screenCentre() {
    auto& director = engine::Director::instance();
    const engine::Size visible = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    return {visible.width * 0.5f + origin.x, visible.height * 0.5f + origin.y};
}

void TextbookListPage::oneRowPoint(int index, int count, float& fx, float& fy) {
    const float step = isPhone() ? 0.56f : 0.62f;
    // Dividing as a float keeps the half step of an even count. Three entries on a phone get 0.44,
    // 1 and 1.56; two on a tablet get 0.69 and 1.31.
    fx = 1.0f + (static_cast<float>(index) - static_cast<float>(count - 1) / 2) * step;
    fy = 1.0f;
}

float TextbookListPage::entryScale(int count) {
    // The phone's two rows need the pictures smaller than drawn; a row alone has room for
    // them whole, and on the tablet for a little more.
    if (count <= kOneRow) {
        return isPhone() ? 1.0f : 1.2f;
    }
    return isPhone() ? 0.79f : 1.0f;
}

void TextbookListPage::placePrompt(int count) {
    engine::Sprite* image = getPromptImage();
    engine::Label* label = getPromptLabel();
    if (!image || !label) {
        return;
    }
    const engine::Vec2 centre = screenCentre();
    // One row fills the middle of the screen, so the prompt moves down to 0.4 of the centre's
    // height; with two rows the middle is free. Only y changes.
    const float y = count <= kOneRow ? centre.y * 0.4f : centre.y;
    image->setPosition(image->getPositionX(), y);
    label->setPosition(label->getPositionX(), y);
}

bool TextbookListPage::initPage(const ScreenTable& table) {
    const engine::Size visible = engine::Director::instance().getVisibleSize();
    if (!engine::LayerColor::init(engine::Color4B{255, 255, 255, 255}, visible.width,
                                  visible.height)) {
        return false;
    }
    CreateLoading(this);
    CreatePrompt(this);
    // The box that says the list could not be fetched; its button asks again.
    LoadMessageBox(this, [this](engine::Widget*, engine::TouchEventType type) {
        if (type == engine::TouchEventType::Ended) {
            retryList();
        }
    });
    CreateHttpDownload();
    // The screens are loaded last, and not at all when a message box is incomplete.
    return messageBoxesComplete() && screens_.load(table, *this);
}

void TextbookListPage::listenForKeysAndPrompts() {
    engine::KeyboardListener keys;
    keys.onKeyReleased = [this](int key) { LoadKeyReturnEvent(key); };
    engine::Director::instance().getEventDispatcher().addKeyboardListener(this, keys);
    schedule([this](float dt) { UpdateTimingTime(dt); }, 1.0f, "UpdateTimingTime");
}

void TextbookListPage::beginListRequest() {
    ShowLoading(utf82gbk(kLoadingData));
    // Every new request starts with its full number of resends. Without this, a retry after the
    // failure box would give up at its first failed transfer.
    listResends_ = 0;
}

std::string TextbookListPage::getDownloadRes(const std::string& address) {
    const auto slash = address.rfind('/');
    // "a/b/c.png" gives "c.png", an address without a slash stays whole, and one ending in a slash
    // gives an empty name.
    return slash == std::string::npos ? address : address.substr(slash + 1);
}

bool TextbookListPage::acceptListAnswer(const ServiceAnswer& answer, ServiceRequest& request,
                                        const char* resendKey) {
    switch (answer.outcome) {
        case ServiceOutcome::TransferFailed:
            // Asked again a little later, a few times, rather than spinning on a dead network.
            if (listResends_ < kListResendLimit) {
                ++listResends_;
                // The request is held by reference, so it must still exist when the pause is over.
                scheduleOnce([&request](float) { request.resend(); }, kListResendPause, resendKey);
                return false;
            }
            // A notice that stays, and whose button asks again once the service is back,
            // instead of a blank page.
            CloseLoading();
            listFailed_ = true;
            ShowMessageBox(utf82gbk(msg::kNetworkUnavailable), engine::Color4B{0, 0, 0, 255});
            return false;
        case ServiceOutcome::Empty:
            CloseLoading();
            return false;
        case ServiceOutcome::Success:
            // The loading box stays open here, since the pictures are still to come;
            // finishLayOut() closes it.
            return true;
        default:
            CloseLoading();
            ShowPrompt(utf82gbk(msg::kListUnreadable), 2);
            return false;
    }
}

void TextbookListPage::retryList() {
    CloseMessageBox();
    GetSQLData()->PlayButtonDownSound1();
    // The button also closes the box when no list has failed, and then nothing is asked for. The
    // flag is cleared before requestList(), so a further press does not send a second request.
    if (!listFailed_) {
        return;
    }
    listFailed_ = false;
    requestList();
}

void TextbookListPage::awaitPictures() {
    schedule([this](float dt) { LoadData(dt); }, 1.0f, kLoadTimer);
}

void TextbookListPage::retryFailedPictures() {
    // waiting_ must not change during this loop, so leaveOutEntryWith() may drop entries but not
    // touch the list; the settled names are erased afterwards.
    for (const std::string& picture : waiting_) {
        if (isDownloadi(picture) != SDownloadRes::Failed) {
            continue;
        }
        auto it = std::find_if(pictureRetries_.begin(), pictureRetries_.end(),
                               [&picture](const auto& entry) { return entry.first == picture; });
        if (it == pictureRetries_.end()) {
            it = pictureRetries_.insert(pictureRetries_.end(), {picture, 0});
        }
        // With a limit of 2, the first and second failure found here start a new download and the
        // third gives the picture up.
        if (it->second < kPictureRetryLimit) {
            ++it->second;
            RestDownload(picture);
            continue;
        }
        // Given up: the entry is left out rather than waited for without end.
        engine::log("%s: picture %s not available, %s left out", pageName_, picture.c_str(),
                    entryName_);
        picturesGivenUp_ = true;
        leaveOutEntryWith(picture);
    }
    // A name goes once its file is there or no entry shows it any more, which also drops the other
    // pictures of an entry left out. Downloads still running or just restarted stay.
    std::erase_if(waiting_, [this](const std::string& picture) {
        return isDownload(picture) || !hasEntryWith(picture);
    });
}

void TextbookListPage::LoadData(float /*dt*/) {
    retryFailedPictures();
    if (!waiting_.empty()) {
        return;
    }
    // Stopped before the lay-out, so that the entries are placed once. A list that waits for no
    // pictures gets here on the first tick.
    unschedule(kLoadTimer);
    layOut();
}

// A page with nothing to show still counts as loaded if no picture was given up.
void TextbookListPage::finishLayOut(bool nothingShown) {
    CloseLoading();
    // Nothing left to show because no picture could be fetched is a failed load.
    ShowPrompt(utf82gbk(nothingShown && picturesGivenUp_ ? msg::kListUnreadable : kLoaded), 2);
    laidOut_ = true;
}

void TextbookListPage::UpdateTimingTime(float dt) {
    OffPromptTime(dt);
}
