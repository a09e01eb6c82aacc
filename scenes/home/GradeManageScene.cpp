/*
 * Lists what the service offers for one edition and gives each entry its action: a mark if it is
 * the book in use, else a button to open or download it. LoadHttpGradeListData sends the request,
 * onHttpRequestGetGradeList sorts each entry into an availability, and layOut builds widgets from
 * that, storing each button in its record so that a touch can be traced back through recordOf.
 * Entries named "book:" plus an id are textbooks, fetched, installed and opened inside this
 * program. Others are separate applications, reached through ParentalGate and the platform's
 * launcher. init must have run before a list is requested.
 */
#include "scenes/home/GradeManageScene.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>

#include "common/TextUtil.h"
#include "data/BookShelf.h"
#include "data/ChildSafeMode.h"
#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/core/Events.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Label.h"
#include "engine/io/HttpUrlRule.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "net/RequestCatalogue.h"
#include "net/RequestValues.h"
#include "net/ServiceEndpoints.h"
#include "net/ServiceRequest.h"
#include "scenes/ClickOnRelease.h"
#include "scenes/ParentalGate.h"
#include "scenes/TouchTargets.h"
#include "scenes/home/BookManageScene.h"
#include "scenes/home/LoginScene.h"

namespace {

constexpr const char* kResendKey = "GradeManageScene.resend";
constexpr const char* kDownloadOpening = "正在打开下载页面……";
constexpr const char* kDownloadCopied = "下载地址已复制，请在浏览器中打开";
constexpr const char* kDownloadUnavailable = "暂时无法下载，请稍后重试！";
// A printf format taking one int; the doubled percent sign prints as one.
constexpr const char* kBookProgress = "下载中 %d%%";
constexpr const char* kBookFailed = "课本下载中断，请检查网络后再点一次";
constexpr const char* kBookBroken = "课本文件有误，请重新下载";
constexpr const char* kBookNotOpened = "这本课本打不开了，请重新下载";
// Names the polling timer: schedule and unschedule must use the same key, or the timer would not
// stop.
constexpr const char* kBookProgressKey = "GradeManageScene.books";
constexpr float kBookProgressInterval = 0.25f;
constexpr const char* kFont = "MSYH.ttf";
constexpr const char* kBookPrefix = "book:";

// The id of a book entry's "name", or "" for an application.
std::string bookIdOf(const std::string& name) {
    const std::string prefix = kBookPrefix;
    // rfind with position 0 can only match at the very start, so this is a "starts with" test.
    if (name.rfind(prefix, 0) != 0) {
        return "";
    }
    const std::string id = name.substr(prefix.size());
    // An id that IsBookId refuses gives "", and the entry is then handled as an application. An
    // accepted id later becomes part of a file name.
    return BookShelf::IsBookId(id) ? id : "";
}

// A missing member, or one that is not a 64-bit integer, counts as 0, which the answer handler
// refuses for a book. A size written as 12.0 is a double to RapidJSON and gives 0 too.
long long jsonSize(const rapidjson::Value& object, const char* name) {
    const auto it = object.FindMember(name);
    return it != object.MemberEnd() && it->value.IsInt64() ? it->value.GetInt64() : 0;
}

// Accepts exactly 64 hexadecimal digits, the length of a SHA-256 digest, in lower case only; one
// capital letter makes it fail.
bool isDigest(const std::string& text) {
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The book on this device that an entry covering `books` stands for, when there is one:
// an installed book with one of those keys, or the built-in book.
bool bookOnDevice(const std::string& books, const std::string& builtIn, std::string& id) {
    // books is searched as plain text, and the first installed book whose key occurs in it wins.
    // id is left alone when nothing matches.
    for (const BookShelf::Book& book : BookShelf::installed()) {
        if (books.find(book.key) != std::string::npos) {
            id = book.id;
            return true;
        }
    }
    // The empty string is found in any text, so a missing built-in key has to be ruled out first.
    // An empty id in the result stands for the built-in book.
    if (!builtIn.empty() && books.find(builtIn) != std::string::npos) {
        id.clear();
        return true;
    }
    return false;
}
}  // namespace

GradeManageScene::GradeManageScene() : TextbookListPage("GradeManageScene", "application") {}
GradeManageScene::~GradeManageScene() = default;

const ScreenTable& GradeManageScene::screenTable() {
    static const ScreenTable table("GradeManageScene",
                                   {{"GradeManage.json", 1, {"return_button"}}});
    return table;
}

std::shared_ptr<GradeManageScene> GradeManageScene::create() {
    return engine::makeNode<GradeManageScene>();
}

// If the layer cannot be made, the caller still gets a scene, only an empty one.
std::shared_ptr<engine::Scene> GradeManageScene::createScene(const std::string& edition) {
    auto scene = engine::Scene::create();
    if (auto layer = create()) {
        layer->LoadHttpGradeListData(edition);
        scene->addChild(layer);
    }
    return scene;
}

bool GradeManageScene::init() {
    if (!initPage(screenTable())) {
        return false;
    }
    screens_.get(0, "return_button")
        ->addTouchEventListener([this](engine::Widget* sender, engine::TouchEventType type) {
            ReturnButtonEvent(sender, type);
        });
    // Only prepared here; sending waits for LoadHttpGradeListData, which brings the edition.
    // shared_from_this() needs a shared_ptr owner, so this cannot be done in the constructor.
    gradeList_ = std::make_unique<ServiceRequest>(
        RequestKind::GetEditionApps,
        [this](const ServiceAnswer& answer) { onHttpRequestGetGradeList(answer); },
        shared_from_this());
    records_.clear();
    waiting_.clear();
    listenForKeysAndPrompts();
    return true;
}

void GradeManageScene::LoadHttpGradeListData(const std::string& edition) {
    edition_ = edition;
    beginListRequest();
    RequestValues values;
    values.edition = edition;
    gradeList_->send(values);
}

// Returns an availability: 2 for an application that can be opened, 0 for one that is not here.
// With no launcher on the platform, everything counts as not here.
int GradeManageScene::CheckAppInstallation(const std::string& name) {
    auto launcher = engine::Platform::appLauncher();
    return launcher && launcher->isAppInstalled(name) ? 2 : 0;
}

bool GradeManageScene::DownloadApp(const std::string& address) {
    // An application is only fetched from an address that passes the same scheme rule as
    // everything else the program fetches.
    if (!engine::isAllowedUrl(address, GetServiceEndpoints().allowPlainHttp)) {
        // Only the host is logged, not the whole address.
        engine::log("GradeManageScene: download address of host \"%s\" not allowed",
                    engine::urlHost(address).c_str());
        return false;
    }
    auto launcher = engine::Platform::appLauncher();
    return launcher && launcher->downloadApp(address);
}

bool GradeManageScene::OpenApp(const std::string& name) {
    auto launcher = engine::Platform::appLauncher();
    return launcher && launcher->openApp(name);
}

void GradeManageScene::onHttpRequestGetGradeList(const ServiceAnswer& answer) {
    if (!acceptListAnswer(answer, *gradeList_, kResendKey)) {
        return;
    }
    // An entry is judged in a fixed order: the book in use, then another book on this device, then
    // an installed application. The first match decides.
    const std::string& bookKey = GetSQLData()->bookKey;
    const std::string builtIn = BookShelf::builtInKey();
    for (const auto& element : answer.json->GetArray()) {
        SGradeList record;
        record.books = JsonText(element, "db");
        const std::string img = JsonText(element, "img");
        record.name = JsonText(element, "name");
        record.address = JsonText(element, "uri");
        // All four texts are needed: the keys it covers, a picture, a name and an address. An
        // entry lacking one is dropped before anything is downloaded for it.
        if (record.books.empty() || img.empty() || record.name.empty() || record.address.empty()) {
            continue;
        }
        record.picture = getDownloadRes(img);
        record.bookId = bookIdOf(record.name);
        if (!record.bookId.empty()) {
            record.sha256 = JsonText(element, "sha256");
            record.size = jsonSize(element, "size");
            // A book is only fetched when it says what it must add up to.
            if (!isDigest(record.sha256) || record.size <= 0) {
                continue;
            }
        }
        std::string onDevice;
        // The test for an empty key matters, because an empty key would be found in every entry
        // and mark them all as in use.
        if (!bookKey.empty() && record.books.find(bookKey) != std::string::npos) {
            record.availability = 1;
        } else if (bookOnDevice(record.books, builtIn, onDevice) &&
                   (record.bookId.empty() || onDevice == record.bookId)) {
            // An application entry is satisfied by whichever book on the device it covers, but a
            // textbook entry only by the book with its own id. If a textbook's keys match just the
            // built-in book, onDevice is "", the ids differ, and it is offered for download
            // instead.
            record.availability = 2;
            record.switchesBook = true;
            record.switchTo = onDevice;
        } else {
            // A textbook is not a separate application, so the launcher is not asked about it.
            record.availability = record.bookId.empty() ? CheckAppInstallation(record.name) : 0;
        }
        // As with the editions, one local picture name links the download, waiting_ and the
        // record.
        AddDownload(img, record.picture);
        waiting_.push_back(record.picture);
        records_.push_back(record);
    }
    awaitPictures();
}

bool GradeManageScene::hasEntryWith(const std::string& picture) const {
    return std::any_of(records_.begin(), records_.end(),
                       [&picture](const SGradeList& r) { return r.picture == picture; });
}

// Erasing moves the records behind the gap, so a pointer from recordOf must not be kept across
// this call.
void GradeManageScene::leaveOutEntryWith(const std::string& picture) {
    std::erase_if(records_,
                  [&picture](const SGradeList& record) { return record.picture == picture; });
}

// The same grid as for the editions, set slightly lower. Off the phone, item 5 of 6 is in column
// 2, row 1: fx = 0.33 + 1.30 = 1.63 and fy = 0.67.
void GradeManageScene::UnitPoint(int index, int count, float& fx, float& fy) {
    if (count <= kOneRow) {
        oneRowPoint(index, count, fx, fy);
        return;
    }
    const int column = index % 3;
    const int row = (index / 3) % 2;
    if (isPhone()) {
        fx = 0.43f + 0.55f * static_cast<float>(column);
        fy = row == 0 ? 1.37f : 0.71f;
    } else {
        fx = 0.33f + 0.65f * static_cast<float>(column);
        fy = row == 0 ? 1.35f : 0.67f;
    }
}

void GradeManageScene::layOut() {
    const engine::Vec2 centre = screenCentre();
    const bool phone = isPhone();
    // Child-safe mode offers no downloads of other applications: one that is not here shows
    // its picture only. Textbooks for this program are still offered.
    const bool appDownloads = !ChildSafeMode::isOn();
    const int count = static_cast<int>(records_.size());
    // There is a single page here, so the whole count decides the size of every entry.
    const float scale = entryScale(count);
    // The mark's place on the card grows with it.
    const float grown = scale / entryScale(kOneRow + 1);
    for (std::size_t i = 0; i < records_.size(); ++i) {
        SGradeList& record = records_[i];
        const std::string suffix = std::to_string(i);
        float fx = 0;
        float fy = 0;
        UnitPoint(static_cast<int>(i), count, fx, fy);
        auto picture = engine::ImageView::create(record.picture);
        picture->setName("grade_image_" + suffix);
        picture->setPosition(centre.x * fx, centre.y * fy);
        picture->setScale(scale);
        addChild(picture, 2);
        // Placed and scaled after the picture, and one z-order below it so that it lies behind.
        auto card = engine::ImageView::create("textbook_card.png");
        card->setName("grade_card_" + suffix);
        card->setPosition(picture->getPosition());
        card->setScale(picture->getScale());
        addChild(card, 1);
        // The open and download buttons hang from the card's lower edge, below its title.
        const float cardBottom =
            picture->getPositionY() - picture->getContentSize().height * picture->getScaleY() / 2;
        // Cleared on each layout: an entry that gets no button must not keep an older pointer, and
        // recordOf skips null ones.
        record.button = nullptr;
        // 1 gets a mark and no button. 0 either stops without a button or falls through to share
        // the button code of 2, where installed picks the image, the name and the handler.
        switch (record.availability) {
            case 1: {
                auto mark = engine::ImageView::create("existing.png");
                mark->setName("grade_existing_" + suffix);
                // Moves the mark up and to the left of the entry's centre. The offsets are factors
                // of the screen centre that fit the size used for kOneRow + 1 entries, where grown
                // is 1.
                const float mx = fx - (phone ? 0.15f : 0.17f) * grown;
                const float my = fy + (phone ? 0.16f : 0.14f) * grown;
                mark->setPosition(centre.x * mx, centre.y * my);
                addChild(mark, 2);
                break;
            }
            case 0:
                if (!appDownloads && record.bookId.empty()) {
                    break;
                }
                [[fallthrough]];
            case 2: {
                const bool installed = record.availability == 2;
                auto button = engine::Button::create(installed ? "bookmanage_open.png"
                                                               : "bookmanage_download.png");
                button->setName((installed ? "grade_open_" : "grade_download_") + suffix);
                button->setPosition(picture->getPositionX(), cardBottom);
                button->addTouchEventListener(
                    [this, installed](engine::Widget* sender, engine::TouchEventType type) {
                        if (installed) {
                            OpenAppEvent(sender, type);
                        } else {
                            DownloadEvent(sender, type);
                        }
                    });
                // A plain pointer, used to recognise the sender of a touch and to place the
                // progress label.
                record.button = button.get();
                addChild(button, 2);
                break;
            }
            default:
                break;
        }
    }
    // Puts progress back on a freshly built page; a negative value means there is none to show. It
    // has to follow the loop above, because the label is placed relative to a button. Only the
    // first textbook with a button gets it.
    if (shownProgress_ >= 0) {
        for (SGradeList& record : records_) {
            if (!record.bookId.empty() && record.button) {
                showProgress(record, shownProgress_);
                break;
            }
        }
    }
    placePrompt(count);
    GrowTouchTargets(this);
    finishLayOut(records_.empty());
}

// Compares by identity, not by name. The null test keeps a null sender from matching an entry that
// has no button.
const GradeManageScene::SGradeList* GradeManageScene::recordOf(const engine::Widget* button) const {
    for (const SGradeList& record : records_) {
        if (record.button && record.button == button) {
            return &record;
        }
    }
    return nullptr;
}

void GradeManageScene::DownloadEvent(engine::Widget* sender, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    const SGradeList* record = recordOf(sender);
    if (!record) {
        return;
    }
    // A textbook for this program stays in it: no gate before it.
    if (!record->bookId.empty()) {
        // recordOf returns a const pointer, but records_ itself is not const here, so the record
        // may be changed.
        startBookDownload(const_cast<SGradeList&>(*record));
        return;
    }
    // The record may be gone by the time the gate is answered: the address goes along.
    ParentalGate::guard(*this, [this, address = record->address] { startDownload(address); });
}

void GradeManageScene::startDownload(const std::string& address) {
    // The child always hears what came of the press: the page opening, or else the address
    // on the clipboard for a grown-up to open.
    if (DownloadApp(address)) {
        ShowPrompt(utf82gbk(kDownloadOpening), 2);
        return;
    }
    auto clipboard = engine::Platform::clipboard();
    // DownloadApp may have failed because the address is not allowed, so the rule is asked again:
    // a refused address must not reach the clipboard either.
    if (clipboard && engine::isAllowedUrl(address, GetServiceEndpoints().allowPlainHttp)) {
        clipboard->setText(address);
        ShowPrompt(utf82gbk(kDownloadCopied), 3);
    } else {
        ShowPrompt(utf82gbk(kDownloadUnavailable), 3);
    }
}

void GradeManageScene::OpenAppEvent(engine::Widget* sender, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    const SGradeList* record = recordOf(sender);
    if (!record) {
        return;
    }
    // Switching to a book on this device stays inside the program, so it happens without the gate.
    if (record->switchesBook) {
        openBook(record->switchTo);
        return;
    }
    // The name is copied, since the record may be gone when the gate is answered. The lambda does
    // not capture this, so OpenApp has to stay callable without an object.
    ParentalGate::guard(*this, [name = record->name] {
        // This program steps aside for the other one, but only once that one is really up.
        if (OpenApp(name)) {
            engine::Director::instance().end();
        } else {
            engine::log("GradeManageScene: application %s could not be opened", name.c_str());
        }
    });
}

void GradeManageScene::startBookDownload(SGradeList& record) {
    const std::string file = record.bookId + ".tar";
    // A second press while the archive is queued or arriving does nothing.
    if (isDownloadi(file) == SDownloadRes::InTransfer ||
        isDownloadi(file) == SDownloadRes::Waiting) {
        return;
    }
    // -1 means there is no transfer under this file name yet, so this is the first press.
    if (isDownloadi(file) == -1) {
        AddArchiveDownload(record.address, file, record.size);
    } else {
        // Pressed again after a failure: the part that arrived is kept and continued.
        RestDownload(file);
    }
    showProgress(record, std::max(0, downloadPercent(file)));
    UpdateDownload(0);
    // Comes after showProgress on purpose: UpdateBookDownload only follows records whose label is
    // visible, and without one its first tick would find nothing active and stop the timer.
    schedule([this](float dt) { UpdateBookDownload(dt); }, kBookProgressInterval, kBookProgressKey);
}

void GradeManageScene::showProgress(SGradeList& record, int percent) {
    // The label is made once per record and reused; after a failure it is only hidden, and the
    // next press shows it again.
    if (!record.progress) {
        auto label = engine::Label::createWithTTF("", kFont, isPhone() ? 48.0f : 44.0f);
        label->setName("grade_progress_" + record.bookId);
        label->setTextColor(engine::Color4B{40, 90, 160, 255});
        if (record.button) {
            const engine::Vec2 at = record.button->getPosition();
            label->setPosition(at.x, at.y - (isPhone() ? 100.0f : 80.0f));
        }
        record.progress = label.get();
        addChild(label, 3);
    }
    record.progress->setVisible(true);
    char text[64];
    // With percent at 42 this gives "下载中 42%". Even the longest int fits the 64 bytes, as the
    // Chinese characters take only three bytes each in UTF-8.
    std::snprintf(text, sizeof text, kBookProgress, percent);
    record.progress->setString(text);
}

// Polls the transfers four times a second. A visible progress label is what marks a record as
// being downloaded; there is no separate flag.
void GradeManageScene::UpdateBookDownload(float /*dt*/) {
    bool active = false;
    for (SGradeList& record : records_) {
        if (record.bookId.empty() || !record.progress || !record.progress->isVisible()) {
            continue;
        }
        const std::string file = record.bookId + ".tar";
        const int state = isDownloadi(file);
        showProgress(record, std::max(0, downloadPercent(file)));
        if (state == SDownloadRes::Done) {
            finishBookDownload(record);
            // Leaves the loop at once: finishBookDownload may have switched books and replaced
            // this scene, so records_ is not walked any further.
            return;
        }
        if (state == SDownloadRes::Failed) {
            // Hiding the label takes the record out of the polling until its button is pressed
            // again.
            record.progress->setVisible(false);
            ShowPrompt(utf82gbk(kBookFailed), 3);
            continue;
        }
        active = true;
    }
    // With no transfer left the timer stops; startBookDownload sets it up again.
    if (!active) {
        unschedule(kBookProgressKey);
    }
}

void GradeManageScene::finishBookDownload(SGradeList& record) {
    // Stopped first, so that no later tick can find the finished transfer and install it a second
    // time.
    unschedule(kBookProgressKey);
    const std::string file = record.bookId + ".tar";
    // install gets the digest the service announced along with the file, and it reads the archive,
    // so DiscardArchive has to wait until it returns.
    const BookShelf::Outcome outcome =
        BookShelf::install(getFilePath() + file, record.sha256, record.bookId);
    // The archive has served its turn either way: a bad one is fetched anew next time.
    DiscardArchive(file);
    record.progress->setVisible(false);
    if (outcome != BookShelf::Outcome::Installed) {
        ShowPrompt(utf82gbk(kBookBroken), 3);
        return;
    }
    openBook(record.bookId);
}

void GradeManageScene::openBook(const std::string& id) {
    // id may refer to a string inside records_, so it is used up here, before the scenes are
    // replaced. An empty id asks for the built-in book. On failure the page stays as it is.
    if (!BookShelf::switchTo(id)) {
        ShowPrompt(utf82gbk(kBookNotOpened), 3);
        return;
    }
    // The home scene of the book now open, with nothing of the old one's stack below it.
    auto& director = engine::Director::instance();
    director.popToRootScene();
    director.replaceScene(LoginScene::createScene());
}

void GradeManageScene::goBack() {
    auto& director = engine::Director::instance();
    // Pushed over the edition list, which is still there: go back to it rather than pile a
    // new one on the stack.
    if (director.getSceneCount() > 1) {
        director.popScene();
    } else {
        // With this scene alone on the stack there is no list below to return to, so a new one is
        // made.
        director.replaceScene(BookManageScene::createScene());
    }
}

void GradeManageScene::ReturnButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    goBack();
}

void GradeManageScene::LoadKeyReturnEvent(int keyCode) {
    if (keyCode != engine::KeyCode::Back) {
        return;
    }
    GetSQLData()->PlayButtonDownSound1();
    // One press undoes one thing: an open gate first, then the topmost box, and only with neither
    // open does it leave the page. The short circuit keeps a box from closing along with the gate.
    if (ParentalGate::closeOn(*this) || CloseTopmostBox()) {
        return;
    }
    goBack();
}
