/*
 * Shows a numbered exam paper as pages to swipe through, times and scores it, then lets the user
 * review or retake it. Load finds or downloads the paper, and the repeating LoadData timer waits
 * for the file and its pictures before buildPages turns the questions into pages. Choice and
 * reading pages leave a record in selects_, matching and ordering pages one in connects_; the
 * touch handlers write the answers there and TestResults reads them back for the score. While
 * answering_ is true the clock runs and answers are accepted. The records hold raw pointers into
 * the page view, so they have to go whenever the pages are removed.
 */
#include "scenes/exam/NewTestPaperScene.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "common/DisplayClass.h"
#include "common/TextUtil.h"
#include "data/SQLData.h"
#include "data/StudyEvents.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Events.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Animate.h"
#include "engine/gfx/Animation.h"
#include "engine/gfx/Label.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/gfx/Sprite.h"
#include "engine/io/AudioPlayer.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"
#include "net/ServiceEndpoints.h"
#include "net/ServiceMessages.h"
#include "net/ServiceRequest.h"
#include "scenes/ClickOnRelease.h"
#include "scenes/ParentalGate.h"
#include "scenes/SceneHolding.h"
#include "scenes/TouchTargets.h"
#include "scenes/exam/TestPaperReader.h"
#include "share/ShareSdk.h"

namespace {

constexpr char kLayoutFile[] = "NewTestPaperScene.json";
constexpr char kFont[] = "MSYH.ttf";
constexpr char kStars[] = "xingxing.plist";
// Joined between the service's download address and "<id>.json" when a paper is not found on the
// device.
constexpr char kPaperFolder[] = "/ovra/testpaper/";
// "数据解析失败！", "加载数据...", "加载成功！", "题", "确定结束试卷考试吗？", "分享成功！",
// "分享失败！"
constexpr char kUnreadableGbk[] = "\xca\xfd\xbe\xdd\xbd\xe2\xce\xf6\xca\xa7\xb0\xdc\xa3\xa1";
// The prompts and message boxes here are handed GBK bytes while the text widgets are handed UTF-8.
// That is why kQuestionsGbk passes through gbk2utf8 before it reaches titleNum_, and the network
// message through utf82gbk before it reaches the box.
constexpr char kLoadingGbk[] = "\xbc\xd3\xd4\xd8\xca\xfd\xbe\xdd...";
constexpr char kLoadedGbk[] = "\xbc\xd3\xd4\xd8\xb3\xc9\xb9\xa6\xa3\xa1";
constexpr char kQuestionsGbk[] = "\xcc\xe2";
constexpr char kFinishGbk[] =
    "\xc8\xb7\xb6\xa8\xbd\xe1\xca\xf8\xca\xd4\xbe\xed\xbf\xbc\xca\xd4\xc2\xf0\xa3\xbf";
constexpr char kSharedGbk[] = "\xb7\xd6\xcf\xed\xb3\xc9\xb9\xa6\xa3\xa1";
constexpr char kShareFailedGbk[] = "\xb7\xd6\xcf\xed\xca\xa7\xb0\xdc\xa3\xa1";

// Text options swap the picture of the button itself; picture options keep their button and swap
// the frame behind it. Both sets follow the same three states: plain, chosen, and greyed once the
// paper is handed in.
constexpr char kTextOption[] = "newtest_Select_leng.png";
constexpr char kTextOptionChosen[] = "newtest_Select_leng_s.png";
constexpr char kTextOptionGrey[] = "newtest_Select_leng_h.png";
constexpr char kFrame[] = "newtest_image_background.png";
constexpr char kFrameChosen[] = "newtest_image_background_s.png";
constexpr char kFrameGrey[] = "newtest_image_background_s_h.png";
constexpr char kTrue[] = "newtest_true.png";
constexpr char kFalse[] = "newtest_false.png";
constexpr char kRetry[] = "bookmanage_download.png";
// What a question's text keeps clear of its card's edge: the card's border and shadow.
constexpr float kCardMargin = 40;

constexpr engine::Color4B kBackground{228, 242, 245, 255};
// Over the pages and the result panel, with the zoom panel and its hint.
constexpr int kTouchCatcherZOrder = 12;
constexpr engine::Color4B kBlack{0, 0, 0, 255};
constexpr engine::Color4B kAnswerColour{56, 117, 0, 255};

// Names under which the timers are scheduled; unschedule has to use the same name. kLoadKey serves
// two phases in turn, first the wait for the paper file and then the wait for its pictures.
constexpr char kTimingKey[] = "NewTestPaperScene::UpdateTimingTime";
constexpr char kReturnKey[] = "NewTestPaperScene::ButtonSelectReturnTime";
constexpr char kLoadKey[] = "NewTestPaperScene::LoadData";
constexpr char kAdvanceKey[] = "NewTestPaperScene::AutomaticJumpPageView";
constexpr char kRetryKey[] = "NewTestPaperScene::CheckRetDownloadData";
// Marks the worm's walk so that it can be stopped alone, leaving the endless crawling animation on
// the same sprite running.
constexpr int kWormMoveTag = 71;
constexpr float kDigitScale = 0.55f;
// Compared with clockMs_, which ButtonSelectReturnTime advances. A word that found no slot goes
// home once more than this many milliseconds have passed since its last movement.
constexpr float kReturnAfterMs = 1000;

bool isEnded(engine::TouchEventType type) {
    return type == engine::TouchEventType::Ended;
}

// Takes null, because several nodes exist only under some conditions: the share figure needs an
// installed client, the zoom nodes are made on phones, and answer labels are missing for empty
// slots.
void show(engine::Node* node, bool visible) {
    if (node) {
        node->setVisible(visible);
    }
}

// Pads to two places for the clock: 7 gives "07" and 42 gives "42". Meant for values from 0 up.
std::string twoDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, n > 9 ? "%d" : "0%d", n);
    return text;
}

// Counts the non-empty items among the first upTo places; gaps are skipped, not treated as the
// end. upTo must not exceed the size of q.items.
int itemCount(const TestPaperJsonData& q, int upTo) {
    int n = 0;
    for (int k = 0; k < upTo; ++k) {
        n += q.items[static_cast<std::size_t>(k)].empty() ? 0 : 1;
    }
    return n;
}

}  // namespace

// ------------------------------------------------------------------------- creation

std::shared_ptr<NewTestPaperScene> NewTestPaperScene::create() {
    return engine::makeNode<NewTestPaperScene>();
}

// Built once, on the first call, and shared by every instance. The grid cells are added in a loop,
// so raising kGridCells also demands the matching "title<n>_button" and "title<n>_answer" widgets
// from the layout.
const ScreenTable& NewTestPaperScene::screenTable() {
    static const ScreenTable table = [] {
        std::vector<RequiredWidget> required = {
            requiredAs<engine::Button>("return_button"),
            requiredAs<engine::Button>("newtest_rettest_button"),
            requiredAs<engine::Text>("newtest_text_name"),
            "newtest_test_time_text",
            "newtest_time",
            "newtest_score_text",
            "newtest_title_num_text",
            requiredAs<engine::Text>("newtest_title_num"),
            requiredAs<engine::Text>("newtest_time_text"),
            requiredAs<engine::PageView>("PageView"),
            "newtest_results",
            requiredAs<engine::Button>("newtest_submit_button"),
            requiredAs<engine::Button>("newtest_look_button"),
            requiredAs<engine::Button>("newtest_lookerror_button"),
            requiredAs<engine::Text>("newtest_test_all_time")};
        for (int n = 1; n <= kGridCells; ++n) {
            const std::string cell = "title" + std::to_string(n);
            required.push_back(requiredAs<engine::Button>((cell + "_button").c_str()));
            required.push_back(requiredAs<engine::ImageView>((cell + "_answer").c_str()));
        }
        return ScreenTable("NewTestPaperScene", {{kLayoutFile, 1, required}});
    }();
    return table;
}

// Load has to come after create, since it writes to nameText_ and may send through saveRequest_,
// both of which init sets up. A layer that could not be made is passed on as null.
std::shared_ptr<engine::Scene> NewTestPaperScene::createScene(const std::string& name, int id) {
    auto layer = create();
    if (layer) {
        layer->Load(name, id);
    }
    return sceneHolding(layer);
}

NewTestPaperScene* NewTestPaperScene::fromScene(engine::Scene& scene) {
    return layerHeld<NewTestPaperScene>(scene);
}

engine::Size NewTestPaperScene::instructionBox() const {
    // Narrower on a phone, so that the line starts right of the question number.
    return pad() ? engine::Size(1580, 100) : engine::Size(1350, 100);
}

bool NewTestPaperScene::pad() const {
    return data_->deviceClass == E_Display_Pad;
}

// Turns factors of half the screen into a point, so positions fit any screen size: (1, 1) is the
// centre and 2 the far edge when the origin is zero. On a 1920 by 1080 screen at(0.5, 1.5) gives
// (960 * 0.5, 540 * 1.5) = (480, 810). The origin is multiplied by the factor too.
engine::Vec2 NewTestPaperScene::at(float a, float b) const {
    const auto& director = engine::Director::instance();
    const engine::Size size = director.getVisibleSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    return {(size.width * 0.5f + origin.x) * a, (size.height * 0.5f + origin.y) * b};
}

// Builds everything that outlives a single attempt at the paper; the question pages come later
// from buildPages. A false return means a base, a message box or a required widget is missing, and
// the members after that point stay unset.
bool NewTestPaperScene::init() {
    const engine::Size visible = engine::Director::instance().getVisibleSize();
    if (!HttpDownloadRes::init()) {
        return false;
    }
    setColor({kBackground.r, kBackground.g, kBackground.b});
    setOpacity(kBackground.a);
    setContentSize(visible);
    data_ = GetSQLData();

    CreateLoading(this);
    CreatePrompt(this);
    LoadMessageBox(this, [this](engine::Widget* s, engine::TouchEventType t) {
        offMessageBoxButtonEvent(s, t);
    });
    LoadMessageBoxOK(
        this,
        [this](engine::Widget* s, engine::TouchEventType t) { okMessageBoxButtonEvent(s, t); },
        [this](engine::Widget* s, engine::TouchEventType t) { offMessageBoxButtonEvent(s, t); });
    CreateHttpDownload();
    engine::KeyboardListener keys;
    keys.onKeyReleased = [this](int keyCode) { LoadKeyReturnEvent(keyCode); };
    engine::Director::instance().getEventDispatcher().addKeyboardListener(this, keys);
    engine::audio().stopMusic();

    // Checked before a widget is looked up, because every lookup below goes through screens_.
    if (!messageBoxesComplete() || !screens_.load(screenTable(), *this)) {
        return false;
    }
    layout_ = screens_.root(0);
    auto require = [this](const std::string& name) { return screens_.get(0, name); };
    auto button = [this](const std::string& name) { return screens_.get<engine::Button>(0, name); };
    auto text = [this](const std::string& name) { return screens_.get<engine::Text>(0, name); };
    using Handler = void (NewTestPaperScene::*)(engine::Widget*, engine::TouchEventType);
    // Binds a member function to a button and passes over null, so a missing button does not crash
    // here. The widgets that later code cannot do without are tested together further down.
    auto wire = [this](engine::Button* b, Handler h) {
        if (b) {
            b->addTouchEventListener(
                [this, h](engine::Widget* s, engine::TouchEventType t) { (this->*h)(s, t); });
        }
    };
    wire(button("return_button"), &NewTestPaperScene::ReturnButtonEvent);
    wire(button("newtest_rettest_button"), &NewTestPaperScene::RetTestButtonEvent);
    nameText_ = text("newtest_text_name");
    timeText_ = text("newtest_time_text");
    titleNum_ = text("newtest_title_num");
    allTime_ = text("newtest_test_all_time");
    // These share one fate with the page view: showAnswering hides them all behind the result
    // panel and brings them back for the review.
    for (const char* name : {"newtest_test_time_text", "newtest_time", "newtest_score_text",
                             "newtest_title_num_text", "newtest_title_num", "newtest_time_text"}) {
        if (engine::Widget* w = require(name)) {
            answeringWidgets_.push_back(w);
        }
    }
    pageView_ = screens_.get<engine::PageView>(0, "PageView");
    results_ = require("newtest_results");
    submitButton_ = button("newtest_submit_button");
    lookButton_ = button("newtest_look_button");
    wire(submitButton_, &NewTestPaperScene::ShowTestResults);
    wire(lookButton_, &NewTestPaperScene::LookResults);
    wire(button("newtest_lookerror_button"), &NewTestPaperScene::LookErrorButtonEvent);
    // Cell names count from 1 and the arrays from 0, hence n - 1. The cells stay hidden until
    // TestResults shows one for each scored question whose number falls inside the grid.
    for (int n = 1; n <= kGridCells; ++n) {
        cells_[n - 1] = button("title" + std::to_string(n) + "_button");
        cellMarks_[n - 1] =
            screens_.get<engine::ImageView>(0, "title" + std::to_string(n) + "_answer");
        wire(cells_[n - 1], &NewTestPaperScene::GoErrorTilte);
        show(cells_[n - 1], false);
    }
    // Later code uses most of these without a null test, for instance results_->isVisible() in the
    // touch handler, so the scene refuses to start without them.
    if (!pageView_ || !results_ || !submitButton_ || !lookButton_ || !timeText_ || !titleNum_ ||
        !nameText_ || !allTime_) {
        return false;
    }
    pageView_->addEventListener(
        [this](engine::PageView* sender, int type) { pageViewEvent(sender, type); });
    show(results_, false);
    show(submitButton_, false);
    show(lookButton_, false);

    // Score digits: a row of ten pictures per digit place.
    for (int place = 0; place < 3; ++place) {
        for (int d = 0; d < 10; ++d) {
            auto digit = engine::Sprite::create(std::to_string(d) + ".png");
            // The test's countdown discs, at the size the digit places stand apart.
            digit->setScale(kDigitScale);
            digit->setVisible(false);
            digit->setName("score_digit_" + std::to_string(place) + "_" + std::to_string(d));
            // Index is place * 10 + digit, with place 0 for hundreds, 1 for tens and 2 for units;
            // the 7 of 75 is entry 17. Each place has its own ten pictures because a score such as
            // 77 shows the same digit twice. The raw pointer is taken before the move hands
            // ownership to the scene.
            digits_[static_cast<std::size_t>(place * 10 + d)] = digit.get();
            addChild(std::move(digit), 10);
        }
    }
    auto points = engine::Sprite::create("points.png");
    points->setVisible(false);
    points_ = points.get();
    addChild(std::move(points), 10);
    auto line = engine::Sprite::create("points_line.png");
    line->setVisible(false);
    line->setPosition(pad() ? at(1.4f, 1.38f) : at(1.3f, 1.3f));
    pointsLine_ = line.get();
    addChild(std::move(line), 10);

    CreateneWorm();
    // One tick is one second of exam time, so the interval cannot change without changing the
    // countdown.
    schedule([this](float dt) { UpdateTimingTime(dt); }, 1.0f, kTimingKey);
    // Runs more often than the clock because it decides how soon after its pause a stray word goes
    // home; 0.2 s is the coarseness of that pause.
    schedule([this](float dt) { ButtonSelectReturnTime(dt); }, 0.2f, kReturnKey);
    CreateShareButton(results_);
    CreateZoomReading();

    // shared_from_this works only once a shared_ptr owns the scene, so this belongs in init and
    // not in a constructor. It also has to exist before Load, which may send through it as soon as
    // the paper is read.
    saveRequest_ = std::make_unique<ServiceRequest>(
        RequestKind::SaveTested, [this](const ServiceAnswer& a) { onHttpRequestOpenTest(a); },
        shared_from_this(), data_);
    return true;
}

// Creates the progress figure at the left edge. SetWormPos moves it as pages turn; if the
// animation frames are missing it still moves, as a still picture.
void NewTestPaperScene::CreateneWorm() {
    auto worm = engine::Sprite::create("newtest_worm_0.png");
    worm->setName("newtest_worm");
    worm->setPosition(0, at(1, 0.17f).y);
    if (auto animation = engine::Animation::createNumbered("newtest_worm_%d.png", 0, 5, 0.1f)) {
        worm->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
    }
    worm_ = worm.get();
    addChild(std::move(worm), 5);
}

// ------------------------------------------------------------------------- reading a paper

void NewTestPaperScene::Load(const std::string& name, int id) {
    // Two ways in: a paper already on the device is parsed at once, any other is queued for
    // download and LoadData parses it when it arrives. Both ways end in paperArrived.
    name_ = name;
    id_ = id;
    nameText_->setString(name);
    char file[32];
    // The id is the file name: 9001 becomes "9001.json", for the local lookup and for the download
    // alike.
    std::snprintf(file, sizeof file, "%d.json", id);
    fileName_ = file;
    auto& files = engine::FileUtils::instance();
    const std::string path = files.fullPathForFilename(fileName_);
    if (!path.empty()) {
        // A file that cannot be read reaches the parser as an empty string, so that case takes the
        // same path as a file with bad contents.
        ParsingJson(files.readFile(path).value_or(std::string()));
        paperArrived();
        return;
    }
    // A paper the program has not seen yet comes from the service, as its pictures do.
    AddFileDownload(GetServiceEndpoints().DownloadBaseUrl + kPaperFolder + fileName_, fileName_);
    // Tells LoadData that its next ticks wait for the paper itself and not for pictures.
    awaitingPaper_ = true;
    ShowLoading(kLoadingGbk);
    schedule([this](float dt) { LoadData(dt); }, 1.0f, kLoadKey);
}

// Starts the second phase, the wait for pictures. Without questions it does nothing, so no pages
// are built and answering_ is not switched on. The timer is used even when no picture is awaited;
// LoadData then finds nothing pending on its first tick and builds the pages.
void NewTestPaperScene::paperArrived() {
    if (questions_.empty()) {
        return;
    }
    ShowLoading(kLoadingGbk);
    schedule([this](float dt) { LoadData(dt); }, 1.0f, kLoadKey);
    // The opening of the paper is reported for logged-in users alone, as the request carries the
    // user name.
    if (data_->isLoggedIn) {
        RequestValues values;
        values.userName = data_->userName;
        values.testId = id_;
        saveRequest_->send(values);
    }
}

// The paper opens whatever the service says, so success and failure alike are ignored.
void NewTestPaperScene::onHttpRequestOpenTest(const ServiceAnswer& /*answer*/) {}

// Fills questions_ and, through the callback, starts a download for each picture the reader
// reports. The file name also goes into awaited_, the list LoadData polls before it builds the
// pages; a download started without that entry would not be waited for.
void NewTestPaperScene::ParsingJson(const std::string& text) {
    const auto result = TestPaperReader::ParsingJson(
        text, questions_, [this](const std::string& address, const std::string& file) {
            AddDownload(address, file);
            awaited_.push_back(file);
        });
    if (result == TestPaperReader::Result::Unreadable) {
        ShowPrompt(kUnreadableGbk, 2);
    }
}

void NewTestPaperScene::ParsingTitle(const std::string& title, std::string& body,
                                     std::string& instruction) {
    TestPaperReader::ParsingTitle(title, body, instruction);
}

std::string NewTestPaperScene::ParsingTitleLeft(const std::string& body, bool& marked) {
    return TestPaperReader::ParsingTitleLeft(body, marked);
}

// Uses the same callback as ParsingJson, so a picture found this way is both fetched and waited
// for.
std::string NewTestPaperScene::ParsingImageName(const std::string& text) {
    return TestPaperReader::ParsingImageName(
        text, [this](const std::string& address, const std::string& file) {
            AddDownload(address, file);
            awaited_.push_back(file);
        });
}

// Polls once a second in one of two phases. While awaitingPaper_ is set it waits for the paper
// file, parses it and lets paperArrived schedule the next phase; after that it waits for the
// pictures and builds the pages.
void NewTestPaperScene::LoadData(float /*dt*/) {
    if (awaitingPaper_) {
        const int state = isDownloadi(fileName_);
        // Returning keeps the timer alive, so the same question is asked again on the next tick.
        if (state == SDownloadRes::Waiting || state == SDownloadRes::InTransfer) {
            return;
        }
        awaitingPaper_ = false;
        // Has to come before paperArrived, which schedules the picture phase under this same key;
        // done afterwards, it would cancel that phase.
        unschedule(kLoadKey);
        CloseLoading();
        const std::string* text = downloadedText(fileName_);
        // No text means the download ended without a file. The user is told and the scene stays
        // without pages until it is left.
        if (!text) {
            ShowMessageBox(utf82gbk(service_messages::kNetworkUnavailable), kBlack);
            return;
        }
        ParsingJson(*text);
        paperArrived();
        return;
    }
    // One pending file holds back all pages. A failed one does not: any state other than waiting
    // or in transfer counts as finished, and the page then deals with the missing picture itself.
    for (const std::string& file : awaited_) {
        const int state = isDownloadi(file);
        if (state == SDownloadRes::Waiting || state == SDownloadRes::InTransfer) {
            return;
        }
    }
    unschedule(kLoadKey);
    CloseLoading();
    ShowPrompt(kLoadedGbk, 2);
    buildPages();
}

// Adds the pages in question order and resets everything that belongs to one attempt: the clock,
// automatic turning and the buttons. Used for the first start and again after RetTest, so a new
// per-attempt value should be reset here as well.
void NewTestPaperScene::buildPages() {
    firstReading_ = -1;
    titleNum_->setString(std::to_string(questions_.size()) + gbk2utf8(kQuestionsGbk));
    for (std::size_t i = 0; i < questions_.size(); ++i) {
        const TestPaperJsonData& q = questions_[i];
        if (q.isChoice()) {
            CreateSelectTilite(q);
        } else if (q.kind == TestPaperJsonData::kMatching) {
            CreateConnectTilite(q);
        } else if (q.kind == TestPaperJsonData::kReading) {
            // Read before the page is added, so the count so far is the index of the page to come:
            // after two choice pages pageCount() is 2, and the reading becomes page 2 counting
            // from 0. Later readings leave the value alone.
            if (firstReading_ == -1) {
                firstReading_ = pageCount();
            }
            CreateReadingTilite(q);
        } else if (q.kind == TestPaperJsonData::kOrdering) {
            CreateSortTitle(q);
        }
    }
    show(lookButton_, false);
    show(submitButton_, true);
    lastPage_ = static_cast<int>(pageView_->getCurrentPageIndex());
    // From here on the clock runs and the handlers accept answers, so the pages must be complete
    // by now.
    answering_ = true;
    autoAdvance_ = true;
    hours_ = 0;
    minutes_ = kMinutes;
    seconds_ = 0;
    ShowTestTiming(0, kMinutes, 0);
    SetWormPos(static_cast<int>(pageView_->getCurrentPageIndex()), pageCount());
    // The retry buttons of missing pictures are drawn smaller than a finger on the phone.
    GrowTouchTargets(this);
}

// Works because every page adds exactly one record, to selects_ for choices and readings or to
// connects_ for matching and ordering. A new kind of page has to keep to this, since the score and
// the worm's steps divide by this count.
int NewTestPaperScene::pageCount() const {
    return static_cast<int>(selects_.size() + connects_.size());
}

// ------------------------------------------------------------------------- the clock

void NewTestPaperScene::ShowTestTiming(int hours, int minutes, int seconds) {
    timeText_->setString(twoDigits(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(seconds));
}

// Called once a second. Besides counting down it passes the tick to OffPromptTime and looks for
// the result of a share, so it goes on running after the paper is handed in.
void NewTestPaperScene::UpdateTimingTime(float dt) {
    OffPromptTime(dt);
    // The test for time left keeps the clock from stepping below zero.
    if (answering_ && (hours_ > 0 || minutes_ > 0 || seconds_ > 0)) {
        // Borrows from the next larger unit: 00:05:00 becomes 00:04:59, and 01:00:00 becomes
        // 00:59:59. The outer test guarantees that there is something to borrow from.
        if (seconds_ < 1) {
            if (minutes_ > 0) {
                seconds_ = 59;
                --minutes_;
            } else {
                seconds_ = 59;
                minutes_ = 59;
                --hours_;
            }
        } else {
            --seconds_;
        }
        ShowTestTiming(hours_, minutes_, seconds_);
        // Time is up: the paper is handed in without asking. TestResults clears answering_, so the
        // next tick does not hand it in again.
        if (hours_ < 1 && minutes_ < 1 && seconds_ < 1) {
            TestResults();
        }
    }
    ShareSdk* share = GetShare();
    // The share result is polled here and set back to kNothing once shown; without the reset the
    // same prompt would return every second.
    const int state = share->getShareState();
    if (state != ShareSdk::kNothing) {
        ShowPrompt(state == ShareSdk::kSucceeded ? kSharedGbk : kShareFailedGbk, 2);
        share->setShareState(ShareSdk::kNothing);
    }
}

// Turns one page on after an answer. On the last page, where index + 1 equals the count (4 + 1 of
// 5), it offers to finish instead, and clears autoAdvance_ so that later changes to an answer do
// not bring the question up again.
void NewTestPaperScene::AutomaticJumpPageView(float /*dt*/) {
    unschedule(kAdvanceKey);
    if (!autoAdvance_) {
        return;
    }
    const int current = static_cast<int>(pageView_->getCurrentPageIndex());
    if (current + 1 == pageCount()) {
        ShowMessageBoxOK(kFinishGbk, kBlack);
        autoAdvance_ = false;
        return;
    }
    pageView_->scrollToPage(static_cast<std::size_t>(current + 1));
}

// Leaves kAdvanceDelay between the answer and the turn, time in which the user can still turn the
// page by hand and so cancel it.
void NewTestPaperScene::scheduleAdvance() {
    if (answering_) {
        scheduleOnce([this](float dt) { AutomaticJumpPageView(dt); }, kAdvanceDelay, kAdvanceKey);
    }
}

// Runs for turns by hand and for automatic ones. It cancels a pending automatic turn, moves the
// worm and offers the reading hint.
void NewTestPaperScene::pageViewEvent(engine::PageView* sender, int type) {
    if (type != static_cast<int>(engine::PageViewEventType::Turning) || !sender) {
        return;
    }
    const int current = static_cast<int>(sender->getCurrentPageIndex());
    // A jump still pending from the former page would carry the user past the page just reached.
    // The comparison has to come before SetWormPos, which overwrites lastPage_ with the current
    // page.
    if (current != lastPage_) {
        unschedule(kAdvanceKey);
    }
    SetWormPos(current, pageCount());
    // Cleared at once, so coming back to the passage does not ask for the hint again in this
    // attempt.
    if (current == firstReading_) {
        firstReading_ = -1;
        ShowZoonReadingJc();
    }
}

// Spreads the worm's stops evenly from edge to edge and records the page in lastPage_, which
// pageViewEvent relies on. With a width of 1920, a worm of 120 and 5 pages the span is 1800, so
// page 2 lies at 60 + 2 * 450 = 960. A single page stays at the left stop, which avoids dividing
// by pages - 1 = 0.
void NewTestPaperScene::SetWormPos(int page, int pages) {
    lastPage_ = page;
    if (!worm_) {
        return;
    }
    const auto& director = engine::Director::instance();
    const float w = worm_->getContentSize().width;
    const float span = director.getVisibleSize().width + director.getVisibleOrigin().x - w;
    const float x = pages > 1
                        ? w / 2 + static_cast<float>(page) * (span / static_cast<float>(pages - 1))
                        : w / 2;
    // Already there: no new walk, and the worm keeps facing the way it did.
    if (x == worm_->getPositionX()) {
        return;
    }
    // Mirrored when the target lies to the left, so that it faces the way it walks.
    worm_->setFlippedX(x < worm_->getPositionX());
    // A quick second turn starts from wherever the worm has got to; two walks at once would pull
    // it in both directions.
    worm_->stopActionByTag(kWormMoveTag);
    auto move = engine::MoveTo::create(3.0f, engine::Vec2(x, at(1, 0.17f).y));
    move->setTag(kWormMoveTag);
    worm_->runAction(move);
}

// ------------------------------------------------------------------------- submitting, scoring

void NewTestPaperScene::ShowTestResults(engine::Widget*, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    // Ignores a press that arrives while the result is already on screen.
    if (results_->isVisible()) {
        return;
    }
    // Handing in early needs a confirmation, and TestResults then runs from the OK button. Once
    // the paper is scored there is nothing to lose, so the panel opens directly.
    if (answering_) {
        ShowMessageBoxOK(kFinishGbk, kBlack);
    } else {
        TestResults();
    }
}

void NewTestPaperScene::okMessageBoxButtonEvent(engine::Widget*, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    TestResults();
    CloseMessageBoxOK();
}

// Serves the plain message box and the confirmation box alike, which is why it closes both kinds.
void NewTestPaperScene::offMessageBoxButtonEvent(engine::Widget*, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    CloseMessageBoxOK();
    AllCloseMessageBox();
}

void NewTestPaperScene::showAnswering(bool visible) {
    for (engine::Widget* w : answeringWidgets_) {
        show(w, visible);
    }
    show(pageView_, visible);
}

// Closes the paper and builds the result panel. It is reached from the confirmation, from the
// clock at zero and from the review's look button, so it must give the same result when run again;
// it does, because the records no longer change once answering_ is false.
void NewTestPaperScene::TestResults() {
    // A turn still pending from the last answer would otherwise move the pages behind the panel.
    unschedule(kAdvanceKey);
    show(lookButton_, false);
    show(submitButton_, false);
    showAnswering(false);
    show(results_, true);
    show(shareFigure_, false);
    // Cells are hidden first and shown again one by one below, so the grid has no cell for a
    // number the paper does not contain.
    for (engine::Button* cell : cells_) {
        show(cell, false);
    }
    CloseZoomReading();
    int right = 0;
    // Adds one question to the score and colours its cell. A number outside 1 to kGridCells still
    // counts towards the score; it just has no cell to show it.
    auto grid = [this, &right](int number, bool isRight) {
        right += isRight ? 1 : 0;
        if (number >= 1 && number <= kGridCells) {
            show(cells_[static_cast<std::size_t>(number - 1)], true);
            if (engine::ImageView* m = cellMarks_[static_cast<std::size_t>(number - 1)]) {
                m->loadTexture(isRight ? "newtest_ok.png" : "newtest_error.png");
            }
        }
    };
    for (SSelectTilteOption& r : selects_) {
        const bool ok = r.isRight();
        if (r.mark) {
            r.mark->loadTexture(ok ? kTrue : kFalse);
            r.mark->setVisible(true);
        }
        // Locks each option and greys all but the right one, so the right answer stands out in the
        // review even if the user chose another.
        for (int k = 0; k < TestPaperJsonData::kItems; ++k) {
            engine::Button* b = r.buttons[static_cast<std::size_t>(k)];
            if (!b) {
                continue;
            }
            b->setEnabled(false);
            if (k + 1 == r.correct) {
                continue;
            }
            // A frame exists only for picture options, so its presence tells which of the two
            // looks has to be greyed.
            if (engine::ImageView* frame = r.backgrounds[static_cast<std::size_t>(k)]) {
                frame->loadTexture(kFrameGrey);
            } else {
                b->loadTextures(kTextOptionGrey, kTextOptionGrey, kTextOptionGrey);
            }
        }
        grid(r.question.number, ok);
    }
    // Matching and ordering questions are right or wrong as a whole; isRight gives one result for
    // all their slots.
    for (const auto& r : connects_) {
        const bool ok = r->isRight();
        if (r->mark) {
            r->mark->loadTexture(ok ? kTrue : kFalse);
            r->mark->setVisible(true);
        }
        for (engine::Button* b : r->words) {
            if (!b) {
                continue;
            }
            b->setEnabled(false);
            // Words left over are hidden, because in the row layouts the right answers appear in
            // the column where those words wait. Placed words stay visible in their slots, so the
            // review shows both.
            const bool placed =
                std::find(r->placed.begin(), r->placed.end(), b->getTitleText()) != r->placed.end();
            b->setVisible(placed);
        }
        for (engine::Node* label : r->answerLabels) {
            show(label, true);
        }
        grid(r->question.number, ok);
    }
    // Stops the clock and makes the choice and drag handlers ignore further touches. minutes_ and
    // seconds_ keep their last values, from which the time used is worked out next.
    answering_ = false;
    allTime_->setString(TimeUsedText(minutes_, seconds_));
    score_ = Score(right, pageCount());
    ShowTestScore(score_);
    reportWordAnswers();
    GetStudyEvents().paperFinished(StudyEvents::CurrentUnit(*data_, false), name_, score_);
    // Sharing is offered for a score above kPassAbove; a score exactly equal to it does not
    // qualify. The figure is null when no share client was found.
    if (shareFigure_ && score_ > kPassAbove) {
        shareFigure_->setVisible(true);
    }
}

// The questions that ask for one word: a choice question's right option (unless it is a
// picture) and each slot of a matching question. Readings and orderings ask for sentences.
void NewTestPaperScene::reportWordAnswers() {
    const StudyUnit unit = StudyEvents::CurrentUnit(*data_, false);
    // Compares the ending alone, and case matters: "cat.png" is a picture, ".png" by itself is
    // not. Asking for a longer text than the ending also keeps the size subtraction from wrapping
    // round.
    auto isPicture = [](const std::string& text) {
        for (const char* suffix : {".png", ".jpg", ".jpeg"}) {
            const std::string s = suffix;
            if (text.size() > s.size() && text.compare(text.size() - s.size(), s.size(), s) == 0) {
                return true;
            }
        }
        return false;
    };
    for (const SSelectTilteOption& r : selects_) {
        // The range test guards the index below: correct counts from 1, and a paper may hold a
        // value that names no option. Readings share selects_ and are left out by isChoice.
        if (!r.question.isChoice() || r.correct < 1 || r.correct > TestPaperJsonData::kItems) {
            continue;
        }
        const std::string& word = r.question.items[static_cast<std::size_t>(r.correct - 1)];
        if (!word.empty() && !isPicture(word)) {
            GetStudyEvents().answerGiven(unit, word, StudyPlace::Paper, r.isRight());
        }
    }
    for (const auto& r : connects_) {
        // Ordering questions use the same record type, so the kind has to be asked for.
        if (r->question.kind != TestPaperJsonData::kMatching) {
            continue;
        }
        // A slot left empty counts as a wrong answer, since the empty string differs from the
        // expected word.
        for (std::size_t k = 0; k < r->expected.size(); ++k) {
            if (!r->expected[k].empty()) {
                GetStudyEvents().answerGiven(unit, r->expected[k], StudyPlace::Paper,
                                             r->placed[k] == r->expected[k]);
            }
        }
    }
}

// Works out the time used from the time left. With minutesLeft = kMinutes - 3 and secondsLeft = 20
// it is 3 * 60 - 20 = 160 seconds, shown as "00:02:40". The hour is fixed at "00", which holds as
// long as kMinutes stays below 60.
std::string NewTestPaperScene::TimeUsedText(int minutesLeft, int secondsLeft) {
    const int used = (kMinutes - minutesLeft) * 60 - secondsLeft;
    return "00:" + twoDigits(used / 60) + ":" + twoDigits(used % 60);
}

// Percentage cut down to a whole number, not rounded: 2 of 3 gives 66. A paper without pages
// scores 0 instead of dividing by zero.
int NewTestPaperScene::Score(int right, int total) {
    if (total <= 0) {
        return 0;
    }
    return static_cast<int>(static_cast<float>(right) / static_cast<float>(total) * 100.0f);
}

// Lays the digit pictures side by side with the points sign after them, starting further left the
// more digits there are. On a tablet c is 0.3, so 75 puts the 7 at 1.35, the 5 at 1.46 and the
// sign at 1.57.
void NewTestPaperScene::ShowTestScore(int score) {
    // The digits of an earlier score would stay lit beside the new ones, as place only switches
    // pictures on.
    CloseTestScore();
    const float b = pad() ? 0.2f : 0.25f;
    const float c = pad() ? 0.3f : 0.4f;
    const float y = at(1, 1.7f - b).y;
    auto place = [this, y](int row, int digit, float a) {
        engine::Node* d = digits_[static_cast<std::size_t>(row * 10 + digit)];
        d->setPosition(at(a, 1).x, y);
        d->setVisible(true);
    };
    float pointsAt = 0;
    // Any score from 100 up is drawn as 100, so place is not asked for a digit above 9.
    if (score >= 100) {
        place(0, 1, 1.59f - c);
        place(1, 0, 1.7f - c);
        place(2, 0, 1.81f - c);
        pointsAt = 1.92f - c;
    } else if (score >= 10) {
        place(1, score / 10, 1.65f - c);
        place(2, score % 10, 1.76f - c);
        pointsAt = 1.87f - c;
    } else {
        // A score below ten uses the units place alone; a negative value is drawn as 0 to keep the
        // index inside the row.
        place(2, std::max(0, score), 1.7f - c);
        pointsAt = 1.81f - c;
    }
    points_->setPosition(at(pointsAt, 1).x, y);
    show(points_, true);
    show(pointsLine_, true);
}

void NewTestPaperScene::CloseTestScore() {
    for (engine::Node* d : digits_) {
        show(d, false);
    }
    show(points_, false);
    show(pointsLine_, false);
}

// ------------------------------------------------------------------------- review, retake, leave

void NewTestPaperScene::openReview() {
    // Shared by the review button, the grid cells and the retake: all three swap the result panel
    // for the pages. The submit button stays hidden here; the look button leads back to the
    // result.
    show(shareFigure_, false);
    show(results_, false);
    show(lookButton_, true);
    showAnswering(true);
    // The digits are children of the scene and not of the result panel, so hiding the panel does
    // not hide them.
    CloseTestScore();
}

void NewTestPaperScene::LookErrorButtonEvent(engine::Widget*, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    openReview();
}

// Jumps from a cell of the grid to the page of its question, then opens the review.
void NewTestPaperScene::GoErrorTilte(engine::Widget* sender, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    for (int n = 1; n <= kGridCells; ++n) {
        if (cells_[static_cast<std::size_t>(n - 1)] == sender) {
            // The cell's number is the question's; its page is the one of that question.
            int page = 0;
            for (const TestPaperJsonData& q : questions_) {
                if (q.number == n) {
                    break;
                }
                // Counts the scored questions before the wanted one, as only those have a page. If
                // one of the four entries before question 5 is not scored, its page index is 3.
                page += q.isScored() ? 1 : 0;
            }
            pageView_->setCurrentPageIndex(static_cast<std::size_t>(page));
            // Moves the worm along and sets lastPage_ to the page jumped to, so the next turn is
            // compared with the right page.
            SetWormPos(page, pageCount());
        }
    }
    openReview();
}

// Back from the review to the result panel. Everything is worked out again from the records, which
// the review cannot change.
void NewTestPaperScene::LookResults(engine::Widget*, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    TestResults();
}

void NewTestPaperScene::RetTestButtonEvent(engine::Widget*, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    RetTest();
}

// Starts the same paper over without reading it again: questions_ stays, and the next LoadData
// tick builds new pages with a fresh clock.
void NewTestPaperScene::RetTest() {
    openReview();
    ClearData();
    // These lists hold raw pointers to widgets inside the pages, so they are emptied before the
    // pages go. returning_ matters most: its timer runs five times a second and would reach for a
    // button that no longer exists. A new list of page widgets has to be cleared here too.
    selects_.clear();
    homes_.clear();
    returning_.clear();
    retries_.clear();
    zoomLabels_.clear();
    pageView_->removeAllPages();
    // A drag switches page turning off; the new attempt must not begin with that left over.
    pageView_->setTouchEnabled(true);
    ShowLoading(kLoadingGbk);
    schedule([this](float dt) { LoadData(dt); }, 1.0f, kLoadKey);
}

void NewTestPaperScene::ClearData() {
    connects_.clear();
}

void NewTestPaperScene::ReturnButtonEvent(engine::Widget*, engine::TouchEventType type) {
    if (clickOnRelease(type)) {
        leave();
    }
}

// Back closes whatever lies on top first and leaves the scene only when nothing was open, so one
// press does one thing.
void NewTestPaperScene::LoadKeyReturnEvent(int keyCode) {
    if (keyCode == engine::KeyCode::Back && !CloseTopmostPanel()) {
        leave();
    }
}

// Closes one panel, the frontmost, and tells whether there was one. The order follows what covers
// what: the parental gate and boxes, then the hint, then the zoomed passage.
bool NewTestPaperScene::CloseTopmostPanel() {
    if (ParentalGate::closeOn(*this) || CloseTopmostBox()) {
        return true;
    }
    // The reading hint lies over the zoom panel when both are up.
    if (zoomHint_ && zoomHint_->isVisible()) {
        CloseZoomReadingJc();
        return true;
    }
    if (zoomPanel_ && zoomPanel_->isVisible()) {
        CloseZoomReading();
        return true;
    }
    return false;
}

void NewTestPaperScene::leave() {
    engine::Director::instance().popScene();
    ClearData();
}

// ------------------------------------------------------------------------- share and zoom

void NewTestPaperScene::addTouchListener() {
    // The share figure and the zoom both ask for the listener, and either may come first or be
    // absent. The flag keeps it to one; with two, each touch would be handled twice.
    if (touchListener_) {
        return;
    }
    touchListener_ = true;
    engine::TouchListener touches;
    // A touch claimed by onTouchBegan goes no further, so a tap on a passage does not reach the
    // page view as well.
    touches.swallowTouches = true;
    touches.onTouchBegan = [this](const engine::Touch& t) { return onTouchBegan(t); };
    touches.onTouchMoved = [this](const engine::Touch& t) { onTouchMoved(t); };
    touches.onTouchEnded = [this](const engine::Touch& t) { onTouchEnded(t); };
    // Touches are offered front to back: on the scene itself the listener would come after
    // the page view, which takes every touch on a page, so a passage could never be zoomed.
    // An empty node over the pages carries it instead.
    auto catcher = engine::Node::create();
    catcher->setName("newtest_touch_catcher");
    engine::Node* raw = catcher.get();
    addChild(std::move(catcher), kTouchCatcherZOrder);
    engine::Director::instance().getEventDispatcher().addTouchListener(raw, touches);
}

// Without an installed share client no figure is made and shareFigure_ stays null, which the other
// methods allow for. As a child of the result panel it vanishes with it.
void NewTestPaperScene::CreateShareButton(engine::Widget* panel) {
    if (!panel || !GetShare()->isClientInstalled()) {
        return;
    }
    auto figure = engine::Sprite::create("share_0.png");
    figure->setName("newtest_share");
    if (auto animation = engine::Animation::createNumbered("share_%d.png", 0, 3, 0.1f)) {
        figure->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
    }
    if (pad()) {
        figure->setPosition(at(1.52f, 0.26f));
    } else {
        figure->setPosition(at(1.67f, 0.3f));
        figure->setScale(1.3f);
    }
    figure->setVisible(false);
    shareFigure_ = figure.get();
    panel->addChild(std::move(figure), 10);
    addTouchListener();
}

// Decides who gets a touch: true keeps it here, and onTouchEnded follows; false lets it pass to
// the buttons and pages. The tests run from front to back, so a covered passage does not react.
bool NewTestPaperScene::onTouchBegan(const engine::Touch& touch) {
    if (shareFigure_ && shareFigure_->isVisibleInTree() &&
        shareFigure_->getWorldBoundingBox().containsPoint(touch.location)) {
        data_->PlayButtonDownSound1();
        // The share runs in a callback handed to the gate, so it may start later than the touch;
        // it reads name_ and score_ at that moment.
        ParentalGate::guardWhenChildSafe(
            *this, [this] { GetShare()->CJShare(data_->seriesTitle, name_, score_); });
        return true;
    }
    // Nothing behind the result panel may react, yet the panel's own buttons still need the touch,
    // so it is not claimed.
    if (results_->isVisible()) {
        return false;
    }
    // A touch anywhere closes the enlarged passage. It is not claimed, so onTouchEnded does not
    // follow and cannot open the passage again.
    if (zoomPanel_ && zoomPanel_->isVisible()) {
        CloseZoomReading();
        return false;
    }
    if (zoomHint_ && zoomHint_->isVisible()) {
        return false;  // the hint takes the touch that closes it
    }
    // Claims just the touches that start on a visible passage; the rest must get through to turn
    // pages and press options. Passages on hidden pages fail isVisibleInTree.
    for (engine::Text* label : zoomLabels_) {
        if (label->isVisibleInTree() &&
            label->getWorldBoundingBox().containsPoint(touch.location)) {
            return true;
        }
    }
    return false;
}

void NewTestPaperScene::onTouchMoved(const engine::Touch& /*touch*/) {}

// Tests the place again where the finger lifts, so a touch that slid off the passage does not open
// it. A touch claimed for the share figure also ends here, but the pages and their passages are
// hidden then.
void NewTestPaperScene::onTouchEnded(const engine::Touch& touch) {
    for (engine::Text* label : zoomLabels_) {
        if (label->isVisibleInTree() &&
            label->getWorldBoundingBox().containsPoint(touch.location)) {
            data_->PlayButtonDownSound1();
            ShowZoomReading(label->getString());
            return;
        }
    }
}

// Made for phones alone. On a tablet the pointers stay null, and the show and close methods do
// nothing because show accepts null.
void NewTestPaperScene::CreateZoomReading() {
    if (pad()) {
        return;
    }
    const engine::Vec2 centre = at(1, 1);
    auto cover = engine::Sprite::create("background_transparent.png");
    cover->setPosition(centre);
    // The veil dims the whole screen behind the panel.
    const engine::Size own = cover->getContentSize();
    const engine::Size screen = engine::Director::instance().getVisibleSize();
    // Stretches the small picture over the screen, separately in each direction: one 64 wide on a
    // 1920 wide screen gets a factor of 30. The test avoids dividing by zero when the picture has
    // no size.
    if (own.width > 0 && own.height > 0) {
        cover->setScale(screen.width / own.width, screen.height / own.height);
    }
    cover->setVisible(false);
    zoomCover_ = cover.get();
    addChild(std::move(cover), 12);
    auto panel = engine::Sprite::create("zoom_reading.png");
    panel->setName("zoom_reading");
    panel->setPosition(centre);
    panel->setVisible(false);
    zoomPanel_ = panel.get();
    addChild(std::move(panel), 12);
    auto label = engine::Text::create("", kFont, 52);
    label->setName("zoom_reading_text");
    label->setTextAreaSize({1500, 500});
    label->setTextHorizontalAlignment(engine::TextHAlignment::Left);
    label->setTextVerticalAlignment(engine::TextVAlignment::Top);
    label->setTextColor(kBlack);
    label->setPosition(centre);
    label->setVisible(false);
    zoomText_ = label.get();
    addChild(std::move(label), 13);
    CreateZoomReadingJc();
    addTouchListener();
}

void NewTestPaperScene::CreateZoomReadingJc() {
    auto hint = engine::Button::create("zoom_readingjc.png", "zoom_readingjc.png");
    hint->setName("zoom_readingjc");
    hint->setPosition(at(1, 1));
    hint->setVisible(false);
    hint->addTouchEventListener(
        [this](engine::Widget* s, engine::TouchEventType t) { offZoomReadingJcButtonEvent(s, t); });
    zoomHint_ = hint.get();
    addChild(std::move(hint), 12);
}

// The text is put in before the panel is shown; opening another passage simply replaces it.
void NewTestPaperScene::ShowZoomReading(const std::string& text) {
    show(zoomCover_, true);
    if (zoomText_) {
        zoomText_->setString(text);
    }
    show(zoomText_, true);
    show(zoomPanel_, true);
}

void NewTestPaperScene::CloseZoomReading() {
    show(zoomCover_, false);
    show(zoomText_, false);
    show(zoomPanel_, false);
}

// Shows the hint once per device: the stored flag is true by default and cleared before the hint
// appears. On a tablet zoomHint_ is null, so the flag is left untouched.
void NewTestPaperScene::ShowZoonReadingJc() {
    auto& settings = engine::Settings::instance();
    if (zoomHint_ && settings.getBool("ZoomReadingJc", true)) {
        settings.setBool("ZoomReadingJc", false);
        zoomHint_->setVisible(true);
    }
}

void NewTestPaperScene::CloseZoomReadingJc() {
    show(zoomHint_, false);
}

void NewTestPaperScene::offZoomReadingJcButtonEvent(engine::Widget*, engine::TouchEventType type) {
    if (isEnded(type)) {
        CloseZoomReadingJc();
    }
}

// Registers a passage for the tap test in onTouchBegan. Tablets have no zoom panel, so their
// passages are not listed and touches on them go to the page view.
void NewTestPaperScene::AddEventListener(engine::Text* label) {
    if (!pad() && label) {
        zoomLabels_.push_back(label);
    }
}

// ------------------------------------------------------------------------- question pages

engine::Layout* NewTestPaperScene::addPage() {
    // The page view takes ownership; the returned pointer holds until removeAllPages.
    auto page = engine::Layout::create();
    page->setContentSize(engine::Director::instance().getVisibleSize());
    engine::Layout* raw = page.get();
    pageView_->addPage(std::move(page));
    return raw;
}

// Pictures are drawn for a 2048 by 1536 screen. A tablet keeps them at 1; a phone gets the smaller
// of 1080 / 1536 = 0.70 and 1920 / 2048 = 0.94, so both directions shrink by 0.70 and the shape is
// kept.
void NewTestPaperScene::SetImageZoom(engine::Node* node) {
    if (!node) {
        return;
    }
    const float h = static_cast<float>(pad() ? 1536 : 1080) / 1536.0f;
    const float w = static_cast<float>(pad() ? 2048 : 1920) / 2048.0f;
    node->setScale(std::min(h, w));
}

// A picture may have been downloaded or already be among the files the program can find; either
// will do.
bool NewTestPaperScene::pictureAvailable(const std::string& file) {
    return isDownload(file) || engine::FileUtils::instance().isFileExist(file);
}

engine::Text* NewTestPaperScene::addLabel(engine::Node& parent, const std::string& text, float size,
                                          engine::Size box, engine::TextHAlignment align,
                                          engine::Vec2 pos, int z) {
    auto label = engine::Text::create(text, kFont, size);
    label->setTextAreaSize(box);
    label->setTextHorizontalAlignment(align);
    label->setTextVerticalAlignment(engine::TextVAlignment::Center);
    label->setTextColor(kBlack);
    label->setPosition(pos);
    engine::Text* raw = label.get();
    parent.addChild(std::move(label), z);
    return raw;
}

// Puts a retry button one layer above a missing picture and remembers which widget is to receive
// it. The record arrives with one picture pointer set, the button or the view, and loadPicture
// later fills that one.
void NewTestPaperScene::addRetryButton(engine::Layout& page, engine::Vec2 pos, int z,
                                       RestDownloadButton record) {
    auto retry = engine::Button::create(kRetry);
    retry->setName("retry_" + record.fileName);
    retry->setPosition(pos);
    retry->addTouchEventListener(
        [this](engine::Widget* s, engine::TouchEventType t) { RetDownloadButtonEvent(s, t); });
    record.retryButton = retry.get();
    page.addChild(std::move(retry), z + 1);
    retries_.push_back(std::move(record));
}

// Makes a button with the picture, or with the placeholder plus a retry button if the file is
// missing. The caller gets a usable button either way and need not know which.
engine::Button* NewTestPaperScene::pictureButton(engine::Layout& page, const std::string& file,
                                                 engine::Vec2 pos, int z, const char* placeholder) {
    const bool there = pictureAvailable(file);
    auto button = there ? engine::Button::create(file, file) : engine::Button::create(placeholder);
    button->setName("picture_" + file);
    button->setPosition(pos);
    SetImageZoom(button.get());
    engine::Button* raw = button.get();
    page.addChild(std::move(button), z);
    if (!there) {
        addRetryButton(page, pos, z, RestDownloadButton{raw, nullptr, nullptr, file});
    }
    return raw;
}

engine::ImageView* NewTestPaperScene::pictureView(engine::Layout& page, const std::string& file,
                                                  engine::Vec2 pos, int z,
                                                  const char* placeholder) {
    const bool there = pictureAvailable(file);
    auto view = engine::ImageView::create(there ? file : placeholder);
    view->setName("picture_" + file);
    view->setPosition(pos);
    SetImageZoom(view.get());
    engine::ImageView* raw = view.get();
    page.addChild(std::move(view), z);
    if (!there) {
        addRetryButton(page, pos, z, RestDownloadButton{nullptr, raw, nullptr, file});
    }
    return raw;
}

// Lays out the options, text ones in a grid of two by two and picture ones in a row, and stores
// each widget under its item's index. Empty items are skipped but keep their index, so k + 1 still
// matches the option number in the paper.
void NewTestPaperScene::addChoiceOptions(engine::Layout& page, SSelectTilteOption& record,
                                         bool reading) {
    const TestPaperJsonData& q = record.question;
    constexpr float kGridX[] = {0.5f, 1.5f, 0.5f, 1.5f};
    constexpr float kGridY[] = {0.5f, 0.5f, 0.25f, 0.25f};
    constexpr float kRowX[] = {0.3f, 0.766f, 1.232f, 1.7f};
    int pictures = 0;
    for (int k = 0; k < 4; ++k) {
        // Counted in advance because the place of each picture depends on how many there are: a
        // single one goes to the middle, two go to the inner places 0.766 and 1.232.
        pictures += TestPaperReader::NamesPicture(q.items[static_cast<std::size_t>(k)]) ? 1 : 0;
    }
    const float rowY = reading || pad() ? 0.4f : 0.35f;
    for (int k = 0; k < 4; ++k) {
        const std::string& item = q.items[static_cast<std::size_t>(k)];
        if (item.empty()) {
            continue;
        }
        engine::Button* button = nullptr;
        const std::string number = std::to_string(q.number) + "_" + std::to_string(k + 1);
        if (TestPaperReader::NamesPicture(item)) {
            float x = kRowX[k];
            if (pictures == 1 && !reading) {
                x = 1.0f;
            } else if (pictures == 2 && !reading && k < 2) {
                x = k == 0 ? 0.766f : 1.232f;
            } else if (pictures == 3 && !reading && k < 3) {
                // Three pictures are centred too, at the row's spacing, not left in four places.
                x = 1.0f + static_cast<float>(k - 1) * (0.766f - 0.3f);
            }
            const engine::Vec2 pos = at(x, rowY);
            auto frame = engine::ImageView::create(kFrame);
            frame->setPosition(pos);
            record.backgrounds[static_cast<std::size_t>(k)] = frame.get();
            page.addChild(std::move(frame), 3);
            if (reading) {
                // Reading pages keep no placeholder: a missing picture leaves the frame empty.
                auto b = engine::Button::create(item, item);
                b->setPosition(pos);
                SetImageZoom(b.get());
                button = b.get();
                page.addChild(std::move(b), 3);
            } else {
                button = pictureButton(page, item, pos, 3, "450.png");
            }
        } else {
            auto b = engine::Button::create(kTextOption, kTextOption);
            b->setTitleFontName(kFont);
            b->setTitleFontSize(pad() ? 42 : 36);
            b->setTitleColor({0, 0, 0});
            b->setTitleText(item);
            b->setPosition(at(kGridX[k], kGridY[k]));
            button = b.get();
            page.addChild(std::move(b), 3);
        }
        button->setName("option_" + number);
        button->addTouchEventListener(
            [this](engine::Widget* s, engine::TouchEventType t) { SelectButtonEvent(s, t); });
        record.buttons[static_cast<std::size_t>(k)] = button;
    }
    record.mark = addMark(page, q.number);
}

// Builds a choice page whose title is either a sentence on a card or a picture. The record is
// filled with pointers to the new widgets and moved into selects_ last, when it is complete.
void NewTestPaperScene::CreateSelectTilite(TestPaperJsonData q) {
    engine::Layout* page = addPage();
    SSelectTilteOption record;
    record.question = q;
    record.correct = q.answer;
    const bool picture = TestPaperReader::NamesPicture(q.body);
    addLabel(*page, std::to_string(q.number), pad() ? 42 : 32, {100, 100},
             engine::TextHAlignment::Center, at(0.1f, 1.42f), 4)
        ->setName("number_" + std::to_string(q.number));
    if (!q.instruction.empty()) {
        addLabel(*page, q.instruction, 36, instructionBox(), engine::TextHAlignment::Left,
                 at(0.93f, 1.42f), 2);
    }
    if (!picture) {
        auto card = engine::ImageView::create("newtest_title.png");
        card->setName("card_" + std::to_string(q.number));
        card->setPosition(at(1, 1.09f));
        // The phone's card is narrower than the text box the tablet's holds: the body is
        // kept inside the card's dashed border whatever the card's size.
        const engine::Size cardSize = card->getBoundingBox().size;
        page->addChild(std::move(card), 1);
        // Length of the text after the last line break: in "ab\ncdef" the break is at 2, so 7 - 3
        // = 4. From 46 up the text is set left instead of centred. Bytes are counted, and a
        // Chinese character takes three in UTF-8, so 16 of them (48) already pass the limit.
        const std::size_t lastBreak = q.body.rfind('\n');
        const std::size_t lastLine =
            q.body.size() - (lastBreak == std::string::npos ? 0 : lastBreak + 1);
        const bool left = q.marked || lastLine >= 46;
        // Takes the wanted size unless the card is too small for it: a card 1000 wide leaves 1000
        // - 2 * 40 = 920 instead of 1110.
        const engine::Size box(std::min(1110.0f, cardSize.width - 2 * kCardMargin),
                               std::min(pad() ? 280.0f : 230.0f, cardSize.height - kCardMargin));
        addLabel(*page, q.body, pad() ? 52 : 38, box,
                 left ? engine::TextHAlignment::Left : engine::TextHAlignment::Center, at(1, 1.1f),
                 2)
            ->setName("body_" + std::to_string(q.number));
    } else {
        auto card = engine::ImageView::create("newtest_title_1.png");
        card->setPosition(pad() ? at(1, 1.09f) : at(1, 1.04f));
        page->addChild(std::move(card), 1);
        engine::ImageView* view =
            pictureView(*page, q.body, pad() ? at(1, 1.035f) : at(1, 0.98f), 2, "450.png");
        // Makes the title picture a little smaller than SetImageZoom left it, so it sits inside
        // its card: 1 becomes 0.9 on a tablet, about 0.70 becomes 0.60 on a phone.
        view->setScale(view->getScale() - 0.1f);
    }
    addChoiceOptions(*page, record, false);
    selects_.push_back(std::move(record));
}

// Builds a passage with a question below it. The options go in before the question, because the
// question's place depends on how high they reach.
void NewTestPaperScene::CreateReadingTilite(TestPaperJsonData q) {
    engine::Layout* page = addPage();
    SSelectTilteOption record;
    record.question = q;
    record.correct = q.answer;
    addLabel(*page, std::to_string(q.number), pad() ? 42 : 32, {100, 100},
             engine::TextHAlignment::Center, at(0.1f, 1.42f), 4)
        ->setName("number_" + std::to_string(q.number));
    if (!q.instruction.empty()) {
        addLabel(*page, q.instruction, 36, instructionBox(), engine::TextHAlignment::Left,
                 at(0.93f, 1.42f), 2);
    }
    auto card = engine::ImageView::create("newtest_title_2.png");
    card->setName("card_" + std::to_string(q.number));
    card->setPosition(at(1, 1.09f));
    // Measured before the move; afterwards card no longer points to the view.
    const engine::Rect cardBox = card->getBoundingBox();
    page->addChild(std::move(card), 1);
    // The passage fills its card inside the border; the question stands under the card, in
    // the band above the options.
    const engine::Size passageBox(
        std::min(pad() ? 1580.0f : 1300.0f, cardBox.size.width - 2 * kCardMargin),
        std::min(pad() ? 320.0f : 250.0f, cardBox.size.height - 2 * kCardMargin));
    engine::Text* passage =
        addLabel(*page, q.passage, pad() ? 36 : 32, passageBox, engine::TextHAlignment::Left,
                 {cardBox.midX(), cardBox.midY()}, 2);
    passage->setName("passage_" + std::to_string(q.number));
    AddEventListener(passage);
    addChoiceOptions(*page, record, true);
    // Finds the highest edge among the option buttons and their frames, both of which are measured
    // since either may be the taller. The starting value serves as a floor when the options are
    // low or absent.
    float optionsTop = at(1, 0.5f).y;
    for (std::size_t k = 0; k < record.buttons.size(); ++k) {
        for (engine::Node* option : {static_cast<engine::Node*>(record.buttons[k]),
                                     static_cast<engine::Node*>(record.backgrounds[k])}) {
            if (option) {
                optionsTop = std::max(optionsTop, option->getBoundingBox().maxY());
            }
        }
    }
    // The free strip between card and options; the question is centred in it. With the card's
    // lower edge at 500 and the options reaching 400 the band is 100 and the text lies at 450. A
    // negative band gives a text box of height 0, not a negative one.
    const float band = cardBox.minY() - optionsTop;
    addLabel(
        *page, q.body, pad() ? 40 : 32,
        engine::Size(passageBox.width, std::max(0.0f, std::min(pad() ? 120.0f : 100.0f, band))),
        engine::TextHAlignment::Center, {cardBox.midX(), optionsTop + band / 2}, 2)
        ->setName("body_" + std::to_string(q.number));
    selects_.push_back(std::move(record));
}

// Finds the record and the option number, counted from 1, that belong to a button. item is written
// only when a record is found. The pointer holds until selects_ changes.
SSelectTilteOption* NewTestPaperScene::choiceOf(engine::Widget* button, int& item) {
    for (SSelectTilteOption& r : selects_) {
        for (int k = 0; k < TestPaperJsonData::kItems; ++k) {
            if (r.buttons[static_cast<std::size_t>(k)] == button) {
                item = k + 1;
                return &r;
            }
        }
    }
    return nullptr;
}

// Draws an option as chosen or plain. An item out of range, such as 0 for no choice yet, is
// ignored, so the caller can pass the former choice without testing it.
void NewTestPaperScene::markChoice(SSelectTilteOption& r, int item, bool chosen) {
    if (item < 1 || item > TestPaperJsonData::kItems) {
        return;
    }
    engine::Button* b = r.buttons[static_cast<std::size_t>(item - 1)];
    if (engine::ImageView* frame = r.backgrounds[static_cast<std::size_t>(item - 1)]) {
        frame->loadTexture(chosen ? kFrameChosen : kFrame);
    } else if (b) {
        const char* image = chosen ? kTextOptionChosen : kTextOption;
        b->loadTextures(image, image, "");
    }
}

// Takes a choice while the paper is open; choosing again replaces the former one. After
// TestResults it does nothing, so the review cannot alter the score.
void NewTestPaperScene::SelectButtonEvent(engine::Widget* sender, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    int item = 0;
    SSelectTilteOption* r = choiceOf(sender, item);
    if (!r || !answering_) {
        return;
    }
    // The old mark goes before the new one is set. In this order pressing the same option twice
    // leaves it marked; the other way round it would end up unmarked.
    markChoice(*r, r->chosen, false);
    r->chosen = item;
    markChoice(*r, item, true);
    scheduleAdvance();
    // The button's position is relative to its page, while stars expects a point on the screen.
    const engine::Vec2 world = sender->getParent()->convertToWorldSpace(sender->getPosition());
    stars({world.x, world.y + sender->getContentSize().height * sender->getScaleY()});
}

// Goes through the same handler as a finger, so marking and page turning happen too. The record
// counts from 0, the item from 1; values out of range are ignored.
void NewTestPaperScene::chooseForTest(std::size_t record, int item) {
    if (record < selects_.size() && item >= 1 && item <= TestPaperJsonData::kItems) {
        SelectButtonEvent(selects_[record].buttons[static_cast<std::size_t>(item - 1)],
                          engine::TouchEventType::Ended);
    }
}

// The effect is a child of the scene and not of the page, so it stays in place when the page
// turns; hence the conversion from screen to scene coordinates.
void NewTestPaperScene::stars(engine::Vec2 worldPoint) {
    if (auto effect = engine::ParticleSystem::create(kStars)) {
        effect->setPosition(convertToNodeSpace(worldPoint));
        addChild(std::move(effect), 20);
    }
}

void NewTestPaperScene::addSlotTitle(engine::Layout& page, const TestPaperJsonData& q) {
    addLabel(page, std::to_string(q.number) + "." + q.body, pad() ? 42 : 36,
             pad() ? engine::Size(1580, 100) : engine::Size(1350, 100),
             engine::TextHAlignment::Left, at(0.84f, 1.42f), 2)
        ->setName("title_" + std::to_string(q.number));
}

// Returns the expected words in random order, packed to the front with the unused places empty.
// With a, b, c and draws 3, 3, 1, 2 the second 3 is rejected, the order is 3, 1, 2 and the result
// c, a, b. The original order can come out as well.
std::array<std::string, TestPaperJsonData::kItems> NewTestPaperScene::shuffledWords(
    const SConnectTilte& r) const {
    std::vector<std::string> words;
    for (const std::string& w : r.expected) {
        if (!w.empty()) {
            words.push_back(w);
        }
    }
    // Each place drawn from 1 ... n until it differs from the numbers drawn before it.
    const int n = static_cast<int>(words.size());
    std::vector<int> order;
    // Ends because each number from 1 to n is drawn sooner or later; with at most kItems words the
    // repeats cost little. Without words the loop does not start, so randomInt is not called with
    // an empty range.
    while (static_cast<int>(order.size()) < n) {
        const int draw = engine::randomInt(1, n);
        if (std::find(order.begin(), order.end(), draw) == order.end()) {
            order.push_back(draw);
        }
    }
    std::array<std::string, TestPaperJsonData::kItems> out{};
    for (int k = 0; k < n; ++k) {
        out[static_cast<std::size_t>(k)] =
            words[static_cast<std::size_t>(order[static_cast<std::size_t>(k)] - 1)];
    }
    return out;
}

// Creates a word to drag and enters it in the record and in homes_. The position must be set
// before AddButtonSelectReturnData reads it, or the word would return to the wrong place.
engine::Button* NewTestPaperScene::addWordButton(engine::Layout& page, SConnectTilte& record, int k,
                                                 const std::string& word, const char* image,
                                                 engine::Size box, float size,
                                                 engine::TextHAlignment align, engine::Vec2 pos) {
    auto b = engine::Button::create(image, image);
    b->setName("word_" + std::to_string(record.question.number) + "_" + std::to_string(k + 1));
    b->setTitleFontName(kFont);
    b->setTitleFontSize(size);
    b->setTitleColor({0, 0, 0});
    b->setTitleText(word);
    if (engine::Label* title = b->getTitleRenderer()) {
        title->setDimensions(box.width, box.height);
        title->setAlignment(align, engine::TextVAlignment::Center);
    }
    b->setPosition(pos);
    // The word follows the finger, so its touch always ends where the finger lets go.
    b->setCancelOnReleaseOutside(false);
    b->addTouchEventListener(
        [this](engine::Widget* s, engine::TouchEventType t) { LineButtonEvent(s, t); });
    engine::Button* raw = b.get();
    page.addChild(std::move(b), 5);
    record.words[static_cast<std::size_t>(k)] = raw;
    AddButtonSelectReturnData(raw);
    return raw;
}

// Builds a matching page in one of two forms: pictures in columns with the words below, or prompts
// in rows on the left with the words on the right. Slots keep the index of their item, which is
// also the index of the expected word; the words themselves stand in shuffled order.
void NewTestPaperScene::CreateConnectTilite(TestPaperJsonData q) {
    engine::Layout* page = addPage();
    addSlotTitle(*page, q);
    auto record = std::make_unique<SConnectTilte>();
    record->question = q;
    record->expected = q.answers;
    const auto words = shuffledWords(*record);
    const int wordCount = static_cast<int>(
        std::count_if(words.begin(), words.end(), [](const std::string& w) { return !w.empty(); }));
    bool pictures = false;
    // One item naming a .jpg file is enough to choose the form with pictures.
    for (int k = 0; k < 4; ++k) {
        pictures =
            pictures || q.items[static_cast<std::size_t>(k)].find(".jpg") != std::string::npos;
    }
    if (pictures) {
        // Three pictures keep the three columns; four and five take evenly spaced ones.
        const int columns = std::max(3, itemCount(q, TestPaperJsonData::kItems));
        const float d = pad() ? 0.0f : -0.1f;
        for (int k = 0; k < TestPaperJsonData::kItems; ++k) {
            const std::string& item = q.items[static_cast<std::size_t>(k)];
            if (item.empty()) {
                continue;
            }
            // Three columns lie at 0.35, 1.0 and 1.65; four at 0.3, 0.77, 1.23 and 1.7; five at
            // 0.3 and then every 0.35 up to 1.7. One or two pictures take the left places of the
            // three.
            const float x = columns == 3 ? 0.35f + 0.65f * static_cast<float>(k)
                                         : 0.3f + 1.4f * static_cast<float>(k) /
                                                      static_cast<float>(columns - 1);
            auto frame = engine::ImageView::create("newtest_image_title_background.png");
            frame->setPosition(at(x, d + 0.95f));
            page->addChild(std::move(frame), 1);
            pictureView(*page, item, at(x, d + 1.1f), 2, "300.png");
            auto line = engine::ImageView::create("newtest_line_1.png");
            line->setName("slot_" + std::to_string(q.number) + "_" + std::to_string(k + 1));
            line->setPosition(at(x, d + 0.75f));
            record->slots[static_cast<std::size_t>(k)] = line.get();
            page->addChild(std::move(line), 2);
            addAnswerLabel(*page, *record, k, 36, {500, 135}, at(x, d + 0.6f));
        }
        for (int k = 0; k < wordCount; ++k) {
            // Spreads the words from 0.3 to 1.7: three of them lie at 0.3, 1.0 and 1.7. The max
            // keeps a single word from dividing by zero.
            const float x = 0.3f + 1.4f * static_cast<float>(k) /
                                       static_cast<float>(std::max(1, wordCount - 1));
            addWordButton(*page, *record, k, words[static_cast<std::size_t>(k)],
                          "newtest_Select.png",
                          pad() ? engine::Size(500, 100) : engine::Size(350, 100), 32,
                          engine::TextHAlignment::Center, at(x, pad() ? 0.33f : 0.3f));
        }
    } else {
        constexpr float kRows[] = {1.17f, 0.87f, 0.57f, 0.27f};
        for (int k = 0; k < 4; ++k) {
            const std::string& item = q.items[static_cast<std::size_t>(k)];
            if (item.empty()) {
                continue;
            }
            auto line = engine::ImageView::create("newtest_line_2.png");
            line->setName("slot_" + std::to_string(q.number) + "_" + std::to_string(k + 1));
            line->setPosition(at(0.5f, kRows[k]));
            const engine::Size lineSize = line->getContentSize();
            record->slots[static_cast<std::size_t>(k)] = line.get();
            page->addChild(std::move(line), 2);
            // The prompt stands just left of its line, where a dropped word cannot hide it.
            addLabel(*page, item, pad() ? 40 : 32, {lineSize.width, 60},
                     engine::TextHAlignment::Left,
                     at(0.5f, kRows[k]) + engine::Vec2(0, lineSize.height * 0.5f + 34), 3);
        }
        for (int k = 0; k < 4; ++k) {
            if (!words[static_cast<std::size_t>(k)].empty()) {
                addWordButton(*page, *record, k, words[static_cast<std::size_t>(k)],
                              "newtest_connect.png",
                              pad() ? engine::Size(800, 100) : engine::Size(630, 100),
                              pad() ? 36 : 32, engine::TextHAlignment::Center, at(1.5f, kRows[k]));
            }
            // Lies in the row of its slot, over the place where a shuffled word waits. That does
            // not clash, since the label appears only when TestResults has hidden the words not
            // placed.
            addAnswerLabel(*page, *record, k, pad() ? 36 : 32,
                           pad() ? engine::Size(800, 135) : engine::Size(630, 100),
                           at(1.5f, kRows[k]));
        }
    }
    record->mark = addMark(*page, q.number);
    connects_.push_back(std::move(record));
}

// Like the matching page with rows, but with up to five of them, and each prompt stands on its
// slot line, where the dropped word will cover it. The same record type is used, so dragging and
// scoring need no code of their own.
void NewTestPaperScene::CreateSortTitle(TestPaperJsonData q) {
    engine::Layout* page = addPage();
    addSlotTitle(*page, q);
    auto record = std::make_unique<SConnectTilte>();
    record->question = q;
    record->expected = q.answers;
    const auto words = shuffledWords(*record);
    const float f = pad() ? 36 : 32;
    constexpr float kRows[] = {1.23f, 0.98f, 0.73f, 0.48f, 0.23f};
    for (int k = 0; k < TestPaperJsonData::kItems; ++k) {
        const engine::Vec2 row = at(0.5f, kRows[k]);
        if (!q.items[static_cast<std::size_t>(k)].empty()) {
            auto line = engine::ImageView::create("newtest_line_2.png");
            line->setName("slot_" + std::to_string(q.number) + "_" + std::to_string(k + 1));
            line->setPosition(row);
            const engine::Size size = line->getContentSize();
            record->slots[static_cast<std::size_t>(k)] = line.get();
            page->addChild(std::move(line), 2);
            addLabel(*page, q.items[static_cast<std::size_t>(k)], f, size,
                     engine::TextHAlignment::Center, row, 3);
        }
        const engine::Vec2 home = at(1.5f, kRows[k]);
        if (!words[static_cast<std::size_t>(k)].empty()) {
            addWordButton(*page, *record, k, words[static_cast<std::size_t>(k)],
                          "newtest_connect.png",
                          pad() ? engine::Size(800, 100) : engine::Size(630, 100), f,
                          engine::TextHAlignment::Center, home);
        }
        addAnswerLabel(*page, *record, k, f,
                       pad() ? engine::Size(800, 135) : engine::Size(630, 100), home);
    }
    record->mark = addMark(*page, q.number);
    connects_.push_back(std::move(record));
}

// The mark is created hidden with the right-answer picture; TestResults loads the proper one and
// shows it.
engine::ImageView* NewTestPaperScene::addMark(engine::Layout& page, int number) {
    auto mark = engine::ImageView::create(kTrue);
    mark->setName("mark_" + std::to_string(number));
    mark->setPosition(at(1.8f, 1.33f));
    mark->setVisible(false);
    engine::ImageView* raw = mark.get();
    page.addChild(std::move(mark), 4);
    return raw;
}

// Prepares the right word in green, hidden until the paper is handed in. A slot without an
// expected word gets no label and its pointer stays null.
void NewTestPaperScene::addAnswerLabel(engine::Layout& page, SConnectTilte& record, int k,
                                       float size, engine::Size box, engine::Vec2 pos) {
    const std::string& word = record.expected[static_cast<std::size_t>(k)];
    if (word.empty()) {
        return;
    }
    engine::Text* answer = addLabel(page, word, size, box, engine::TextHAlignment::Center, pos, 4);
    answer->setTextColor(kAnswerColour);
    answer->setVisible(false);
    record.answerLabels[static_cast<std::size_t>(k)] = answer;
}

// ------------------------------------------------------------------------- dragging words

void NewTestPaperScene::AddButtonSelectReturnData(engine::Button* button) {
    // The first position recorded is the home for good; a second call for the same button changes
    // nothing, so a drag cannot shift it.
    for (const SButtonSelectReturn& home : homes_) {
        if (home.button == button) {
            return;
        }
    }
    homes_.push_back({button, button->getPositionX(), button->getPositionY(), 0});
}

// Stamps the word with the current time, adding it to the list if needed. As each movement renews
// the stamp, the pause before going home counts from the last movement and a word still being
// moved stays with the finger.
void NewTestPaperScene::AddButtonSelectReturnMoveData(const SButtonSelectReturn& entry) {
    for (SButtonSelectReturn& r : returning_) {
        if (r.button == entry.button) {
            r.time = clockMs_;
            return;
        }
    }
    SButtonSelectReturn moved = entry;
    moved.time = clockMs_;
    returning_.push_back(moved);
}

void NewTestPaperScene::ButtonSelectReturnPos(engine::Button* button) {
    for (const SButtonSelectReturn& home : homes_) {
        if (home.button == button) {
            button->setPosition(home.x, home.y);
            return;
        }
    }
}

// Finds the question a word belongs to, so that a drop is tested against that question's slots
// alone.
SConnectTilte* NewTestPaperScene::slotRecordOf(engine::Widget* button) {
    for (const auto& r : connects_) {
        if (std::find(r->words.begin(), r->words.end(), button) != r->words.end()) {
            return r.get();
        }
    }
    return nullptr;
}

// Handles the whole drag of a word. Once the paper is handed in, it ignores everything.
void NewTestPaperScene::LineButtonEvent(engine::Widget* sender, engine::TouchEventType type) {
    auto* button = dynamic_cast<engine::Button*>(sender);
    if (!button || !answering_) {
        return;
    }
    switch (type) {
        case engine::TouchEventType::Began:
            data_->PlayButtonDownSound1();
            // Otherwise the same movement of the finger would turn the page while carrying the
            // word.
            pageView_->setTouchEnabled(false);
            break;
        case engine::TouchEventType::Moved: {
            const engine::Vec2 local =
                button->getParent()->convertToNodeSpace(button->getTouchMovePosition());
            // The word hangs one button height below the finger. The drop is judged by the word's
            // place and not by the finger's.
            button->setPosition(local.x, local.y - button->getContentSize().height);
            for (const SButtonSelectReturn& home : homes_) {
                if (home.button == button) {
                    AddButtonSelectReturnMoveData(home);
                }
            }
            break;
        }
        case engine::TouchEventType::Ended:
        // A cancelled touch counts as a drop: page turning has to be switched on again in either
        // case, and the word still needs a place.
        case engine::TouchEventType::Canceled:
            pageView_->setTouchEnabled(true);
            if (SConnectTilte* r = slotRecordOf(button)) {
                dropWord(*r, button, button->getTouchEndPosition());
            }
            break;
    }
}

// Puts a word into the first slot it touches. If it touches none, nothing happens here: the entry
// made while dragging is still in returning_, and the timer takes the word home.
void NewTestPaperScene::dropWord(SConnectTilte& r, engine::Button* button, engine::Vec2 touch) {
    const engine::Size size = button->getContentSize();
    const engine::Vec2 c = button->getPosition();
    // Tests a small box around the button's position, a fifth of its size, so brushing a slot with
    // the word's edge is not enough. For a button of 500 by 100 at (480, 300) the box starts at
    // (430, 290) and measures 100 by 20.
    const engine::Rect centre(c.x - size.width * 0.1f, c.y - size.height * 0.1f, size.width * 0.2f,
                              size.height * 0.2f);
    const std::string& title = button->getTitleText();
    for (int k = 0; k < TestPaperJsonData::kItems; ++k) {
        engine::Node* slot = r.slots[static_cast<std::size_t>(k)];
        if (!slot || !slot->getBoundingBox().intersects(centre)) {
            continue;
        }
        // A word moved over from another slot leaves that one empty. This has to come before the
        // slot is read below; a word dropped on its own slot then finds it free.
        for (std::string& placed : r.placed) {
            if (placed == title) {
                placed.clear();
            }
        }
        std::string& here = r.placed[static_cast<std::size_t>(k)];
        // The slot is taken by another word, which is sent home at once so that no two words share
        // a slot.
        if (!here.empty()) {
            for (engine::Button* other : r.words) {
                if (other && other != button && other->getTitleText() == here) {
                    ButtonSelectReturnPos(other);
                }
            }
            here.clear();
        }
        button->setPosition(slot->getPosition());
        here = title;
        // Without this the timer would fetch the word back a second later and empty the slot
        // again.
        returning_.erase(
            std::remove_if(returning_.begin(), returning_.end(),
                           [button](const SButtonSelectReturn& e) { return e.button == button; }),
            returning_.end());
        data_->PlayButtonDownSound2();
        const auto filled = std::count_if(r.placed.begin(), r.placed.end(),
                                          [](const std::string& p) { return !p.empty(); });
        const auto expected = std::count_if(r.expected.begin(), r.expected.end(),
                                            [](const std::string& e) { return !e.empty(); });
        // All slots filled, rightly or wrongly, so the page turns by itself after the pause; the
        // user can still move words before that.
        if (filled == expected) {
            scheduleAdvance();
        }
        stars(touch);
        return;
    }
}

// Drops a word as a finger would; record counts from 0, word and slot from 1. The entry in the
// return list is made first, as in a real drag, so a word that misses goes home by the timer. With
// no such slot the word is let go at a fixed point in the upper half of the screen.
void NewTestPaperScene::dropForTest(std::size_t record, int word, int slot) {
    if (record >= connects_.size() || word < 1 || word > TestPaperJsonData::kItems) {
        return;
    }
    SConnectTilte& r = *connects_[record];
    engine::Button* button = r.words[static_cast<std::size_t>(word - 1)];
    if (!button) {
        return;
    }
    for (const SButtonSelectReturn& home : homes_) {
        if (home.button == button) {
            AddButtonSelectReturnMoveData(home);
        }
    }
    if (slot >= 1 && slot <= TestPaperJsonData::kItems &&
        r.slots[static_cast<std::size_t>(slot - 1)]) {
        button->setPosition(r.slots[static_cast<std::size_t>(slot - 1)]->getPosition());
    } else {
        button->setPosition(at(1, 1.5f));
    }
    dropWord(r, button, button->getParent()->convertToWorldSpace(button->getPosition()));
}

// Advances the clock that the stamps are taken from, 200 ms for a tick of 0.2 s, and sends home
// the words whose pause is over. A word stamped at 400 is still kept at 1400 and leaves on the
// tick at 1600.
void NewTestPaperScene::ButtonSelectReturnTime(float dt) {
    clockMs_ += static_cast<long long>(dt * 1000.0f + 0.5f);
    for (auto it = returning_.begin(); it != returning_.end();) {
        if (clockMs_ - it->time <= kReturnAfterMs) {
            ++it;
            continue;
        }
        // A word dragged out of its slot is still listed there until now, because a drop beside
        // the slots changes no record. Its entry is removed so that the slot counts as empty.
        const std::string title = it->button->getTitleText();
        bool cleared = false;
        for (const auto& r : connects_) {
            for (std::string& placed : r->placed) {
                if (!cleared && placed == title) {
                    placed.clear();
                    cleared = true;
                }
            }
        }
        ButtonSelectReturnPos(it->button);
        // erase returns the next entry, which is why the loop header does not advance the iterator
        // itself.
        it = returning_.erase(it);
    }
    if (returning_.empty() && answering_) {
        pageView_->setTouchEnabled(true);
    }
}

// ------------------------------------------------------------------------- picture retry

void NewTestPaperScene::loadPicture(RestDownloadButton& r) {
    // One of the two pointers is set, depending on whether the picture was made as a view or as a
    // button; the placeholder is replaced in the same widget, so its place and listeners stay.
    if (r.pictureView) {
        r.pictureView->loadTexture(r.fileName);
    }
    if (r.pictureButton) {
        r.pictureButton->loadTextures(r.fileName, r.fileName, r.fileName);
    }
}

// Tries again to get one missing picture. The pressed button is hidden straight away, so the same
// file cannot be asked for twice while it is on its way.
void NewTestPaperScene::RetDownloadButtonEvent(engine::Widget* sender,
                                               engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    for (RestDownloadButton& r : retries_) {
        if (r.retryButton != sender) {
            continue;
        }
        r.retryButton->setVisible(false);
        // The file may have come in the meantime, for example through another page that uses the
        // same picture; it is then shown without a new download.
        if (pictureAvailable(r.fileName)) {
            loadPicture(r);
        } else {
            RestDownload(r.fileName);
            // Looks every two seconds until no download is pending; CheckRetDownloadData ends the
            // timer itself.
            schedule([this](float dt) { CheckRetDownloadData(dt); }, 2.0f, kRetryKey);
        }
        return;
    }
}

// Goes through the missing pictures and stops at the first still on its way, leaving the rest for
// the next tick.
void NewTestPaperScene::CheckRetDownloadData(float /*dt*/) {
    for (RestDownloadButton& r : retries_) {
        const int state = isDownloadi(r.fileName);
        if (state == SDownloadRes::Waiting || state == SDownloadRes::InTransfer) {
            return;
        }
        if (!r.retryButton) {
            continue;
        }
        // The button comes back first and is hidden again only if the picture has arrived, so a
        // failed download leaves it there for another try.
        r.retryButton->setVisible(true);
        if (state == SDownloadRes::Done && pictureAvailable(r.fileName)) {
            loadPicture(r);
            r.retryButton->setVisible(false);
        }
    }
    // Reached only when the loop found nothing waiting or in transfer, so no retry is left without
    // someone watching it.
    unschedule(kRetryKey);
}
