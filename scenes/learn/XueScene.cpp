/*
 * Runs the study of a word list as four exercises per word: the card, choosing the meaning,
 * choosing the word, and spelling with cards. The visible screen is itself the state:
 * ChangeXueScene reads it, opens the next one, and after the spelling moves on to the next word or
 * ends the list. Answers come in through callbacks of the drag helpers, which report them and,
 * when right, set the timer for the next step. The current word, the wrong words and the bookmark
 * live in the shared word data. init must have built the boxes and screens before onEnter starts
 * the first word.
 */
#include "scenes/learn/XueScene.h"

#include <algorithm>
#include <utility>

#include "common/DisplayClass.h"
#include "common/TextUtil.h"
#include "data/SQLData.h"
#include "data/StudyEvents.h"
#include "engine/core/Backend.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Events.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Label.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/gfx/Sprite.h"
#include "engine/io/AudioPlayer.h"
#include "engine/io/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "net/RequestValues.h"
#include "net/ServiceMessages.h"
#include "net/ServiceRequest.h"
#include "scenes/ClickOnRelease.h"
#include "scenes/SceneHolding.h"
#include "scenes/SessionTime.h"
#include "scenes/games/DadsGameScene.h"
#include "scenes/games/GameScene.h"
#include "scenes/learn/AnswerSounds.h"
#include "scenes/learn/CheckPointScene.h"
#include "scenes/learn/NewWordScene.h"
#include "scenes/learn/TitleBand.h"
#include "scenes/learn/WordPicture.h"
#include "scenes/test/TestHearingScene.h"
#include "scenes/test/TestUnitScene.h"

namespace {

using engine::Button;
using engine::TouchEventType;
using engine::Vec2;
using engine::Widget;

constexpr const char* kFont = "MSYH.ttf";
constexpr const char* kPhoneticFont = "font_44.fnt";
constexpr const char* kStars = "xingxing.plist";
constexpr const char* kTeachKey = "Teach";

// The timers are known by these names. Whoever renews or drops one has to use the same name, as
// UpdateXueScene4 does with the timing key and ChangeXueScene with the change key.
constexpr const char* kChangeKey = "ChangeXueScene";
constexpr const char* kMovedKey = "UpdateMovedPos";
constexpr const char* kTimingKey = "XueScene.UpdateTimingTime";

constexpr engine::Color4B kBlack{0, 0, 0, 255};
constexpr engine::Color4B kOutlineBrown{142, 55, 22, 255};

constexpr int kHintSeconds = 5;
// Counted in bytes with spaces included: "grandmother" (11) keeps the card's 80 font, "washing
// machine" (15) gets 50.
constexpr std::size_t kLongWordBytes = 13;
constexpr std::size_t kLineBytes = 53;

// The texts the child sees (the message box takes them in the program's GBK form).
constexpr const char* kNoPoints = "本次学习没有奖励积分，\n请继续加油。";
constexpr const char* kLoadingData = "加载数据...";
constexpr const char* kPointsFailed = "网络连接错误，获取积分失败！";
constexpr const char* kPointsGivenBefore = "本单元已经奖励过积分！";
constexpr const char* kNoWrongWords = "恭喜您，没有学错单词！";
constexpr const char* kAllUnitsDone = "恭喜您，已经学完所有单元！";
constexpr const char* kBookDone = "您已学完生词本，是否重新学习？";

bool isShowing(const engine::Node* node) {
    return node && node->isVisible();
}

void show(engine::Node* node, bool visible) {
    if (node) {
        node->setVisible(visible);
    }
}

}  // namespace

// --- creation ------------------------------------------------------------------------------

const ScreenTable& XueScene::screenTable() {
    using engine::Text;
    // The arrows, the sound button and the phonetic anchor are on every screen.
    auto common = [](std::vector<RequiredWidget> own) {
        std::vector<RequiredWidget> all = {"left_button", "right_button", "sond_button",
                                           "read_english_label"};
        all.insert(all.end(), own.begin(), own.end());
        return all;
    };
    // Both choice screens need the same four option buttons and labels. wireChoice builds these
    // very names to look them up, so a name changed here has to change there too.
    auto choice = [&common](std::vector<RequiredWidget> own) {
        own.insert(own.end(), {"pet_win", "select_box_button"});
        for (const char* name :
             {"select1_button", "select2_button", "select3_button", "select4_button"}) {
            own.push_back(requiredAs<Button>(name));
        }
        for (const char* name :
             {"select1_label", "select2_label", "select3_label", "select4_label"}) {
            own.push_back(requiredAs<Text>(name));
        }
        return common(std::move(own));
    };
    // Built once, on the first call; later calls return the same table. The row order is the
    // screen index used in the rest of the class: 0 the card, 1 the meaning choice, 2 the word
    // choice, 3 the spelling. Moving a row would break the fixed indexes in wireScreens and
    // ChangeXueScene.
    static const ScreenTable table(
        "XueScene",
        {
            {"XueScene.json", 1,
             common({"gl_sond_button", requiredAs<Text>("pet_label"),
                     requiredAs<Text>("english_label"), requiredAs<Text>("explain_label"),
                     requiredAs<Text>("gl_english"), requiredAs<Text>("gl_ch")})},
            {"XueScene_2.json", 2, choice({requiredAs<Text>("english_label")})},
            {"XueScene_3.json", 3, choice({requiredAs<Text>("explain_label")})},
            {"XueScene_4.json", 4, common({"pet_win", requiredAs<Text>("explain_label")})},
        });
    return table;
}

std::shared_ptr<engine::Scene> XueScene::createScene() {
    return sceneHolding(create());
}

std::shared_ptr<engine::Scene> XueScene::createScene(int newWordBookFlag) {
    // The flag is set before the scene is entered, while wordsStarted_ is still false, so
    // setNewWordBookFlag only stores it and GotoWord acts on it later. When the layer cannot be
    // built, the caller gets a scene without it instead of a null pointer.
    auto scene = engine::Scene::create();
    if (auto layer = create()) {
        layer->setNewWordBookFlag(newWordBookFlag);
        scene->addChild(layer);
    }
    return scene;
}

std::shared_ptr<XueScene> XueScene::create() {
    return engine::makeNode<XueScene>();
}

XueScene* XueScene::fromScene(engine::Scene& scene) {
    return layerHeld<XueScene>(scene);
}

// Gives up with false as soon as a part the study cannot do without is missing: the background,
// the login layer, the message boxes or an exercise screen. The word data is fetched first because
// the fixed widgets and the score request use it. No word is started here; that waits for onEnter,
// by which time createScene has set the book flag.
bool XueScene::init() {
    auto& director = engine::Director::instance();
    const engine::Size visible = director.getVisibleSize();
    if (!engine::LayerColor::init(engine::Color4B{228, 242, 245, 255}, visible.width,
                                  visible.height)) {
        return false;
    }
    data_ = GetSQLData();
    engine::audio().stopMusic();

    CreateLoading(this);
    LoadMessageBoxXueScene(
        this, [this](Widget* s, TouchEventType t) { OffMessageBoxXueSceneButtonEvent(s, t); },
        [this](Widget* s, TouchEventType t) { ResErrorMessageBoxButtonEvent(s, t); },
        [this](Widget* s, TouchEventType t) { ResUnitMessageBoxButtonEvent(s, t); },
        [this](Widget* s, TouchEventType t) { TestUnitMessageBoxButtonEvent(s, t); },
        [this](Widget* s, TouchEventType t) { NextUnitMessageBoxButtonEvent(s, t); },
        [this](Widget* s, TouchEventType t) { DQQButtonEvent(s, t); },
        [this](Widget* s, TouchEventType t) { DDSButtonEvent(s, t); },
        [this](Widget* s, TouchEventType t) { HearingButtonEvent(s, t); });
    LoadMessageBoxOK(
        this, [this](Widget* s, TouchEventType t) { OKMessageBoxOKButtonEvent(s, t); },
        [this](Widget* s, TouchEventType t) { OffMessageBoxOKButtonEvent(s, t); });
    LoadMessageBoxRetXue(
        this, [this](Widget* s, TouchEventType t) { RetXueButtonEvent(s, t); },
        [this](Widget* s, TouchEventType t) { ContinueXueButtonEvent(s, t); });
    LoadMessageBox(this, [this](Widget* s, TouchEventType t) { OffMessageBoxButtonEvent(s, t); });
    if (!LoginLayer::init()) {
        return false;
    }
    // The teaching overlay is built only while the setting still asks for it, and a setting never
    // written counts as yes. NextButtonEvent shows the overlay and clears the setting, so a scene
    // created after that does without it.
    if (engine::Settings::instance().getBool(kTeachKey, true)) {
        CreateTeach(this, [this](Widget* s, TouchEventType t) { OffTeachEvent(s, t); });
    }

    createFixedWidgets();
    if (!messageBoxesComplete() || !screens_.load(screenTable(), *this)) {
        return false;
    }
    wireScreens();
    showScreen(0);

    reviewing_ = false;
    hintCountdown_ = 0;
    schedule([this](float dt) { UpdateMovedPos(dt); }, 0.1f, kMovedKey);
    schedule([this](float dt) { UpdateTimingTime(dt); }, 1.0f, kTimingKey);

    // shared_from_this needs the layer to be owned by a shared_ptr already, which holds in init
    // but would not in a constructor. The request object is made once, and HttpAddXueScore sends
    // through it each time.
    scoreRequest_ = std::make_unique<ServiceRequest>(
        RequestKind::OperBeiScore,
        [this](const ServiceAnswer& answer) { onHttpRequestAddScore(answer); }, shared_from_this(),
        data_);

    engine::KeyboardListener keys;
    keys.onKeyReleased = [this](int keyCode) { LoadKeyReturnEvent(keyCode); };
    director.getEventDispatcher().addKeyboardListener(this, std::move(keys));
    return true;
}

void XueScene::createFixedWidgets() {
    auto& director = engine::Director::instance();
    const engine::Size size = director.getVisibleSize();
    const Vec2 origin = director.getVisibleOrigin();
    // cx and cy are the middle of the visible area, so the factors below run from 0 to 2 across
    // it. With a height of 720 and an origin of 0, cy is 360: the title at 1.88 stands at 676.8,
    // the buttons at 0.3 stand at 108.
    const float cx = size.width * 0.5f + origin.x;
    const float cy = size.height * 0.5f + origin.y;
    const bool phone = data_->deviceClass == E_Display_Phone;

    auto title = engine::Sprite::create("unit_title.png");
    title->setName("xue_unit_title");
    title->setPosition(cx, 1.88f * cy);
    addChild(title, 5);

    auto unitName = engine::Text::create("UNIT1", kFont, 60);
    unitName->setName("xue_unit_name");
    unitName->enableOutline(title_band::kTitleOutline, 4);
    // The text's place is derived from the title sprite, so the title is created and positioned
    // first.
    unitName->setPosition(title_band::TextPosition(*title));
    unitName_ = unitName.get();
    addChild(unitName, 5);

    auto counterImage = engine::Sprite::create("num.png");
    counterImage->setName("xue_counter_image");
    counterImage->setPosition(cx, 0.1f * cy);
    addChild(counterImage, 7);

    auto counter = engine::Text::create("", kFont, title_band::CounterFontSize(phone));
    counter->setName("xue_counter");
    counter->setTextColor(kOutlineBrown);
    counter->setPosition(cx, 0.1f * cy);
    counter_ = counter.get();
    addChild(counter, 7);

    // Taking the handler as a member pointer lets one listener serve all the buttons made here.
    // The returned pointer does not own the button; it is kept for showing and hiding it later.
    auto makeButton = [this](const std::string& name, const std::string& normal,
                             const std::string& pressed, Vec2 position,
                             void (XueScene::*handler)(Widget*, TouchEventType)) {
        auto button = Button::create(normal, pressed);
        button->setName(name);
        button->setPosition(position);
        button->addTouchEventListener(
            [this, handler](Widget* s, TouchEventType t) { (this->*handler)(s, t); });
        Button* raw = button.get();
        addChild(button, 5);
        return raw;
    };
    // The add and remove buttons share this place. UpdateNewWord shows one and hides the other,
    // depending on whether the word is in the book.
    const Vec2 bookButton = phone ? Vec2(1.895f * cx, 1.82f * cy) : Vec2(1.891f * cx, 1.86f * cy);
    returnButton_ = makeButton("xue_return_button", "return_button.png", "",
                               Vec2(0.18f * cx, 1.8f * cy), &XueScene::ReturnButtonEvent);
    addWordButton_ = makeButton("xue_add_word_button", "add_word_button.png", "add_word_button.png",
                                bookButton, &XueScene::AddWordButtonEvent);
    removeWordButton_ =
        makeButton("xue_remove_word_button", "remove_word_button.png", "remove_word_button.png",
                   bookButton, &XueScene::RemoveWordButtonEvent);
    // The memory, prompt and next-word buttons also share one place and take turns: the first
    // belongs to the card, the second comes up when the hint countdown ends, the third once the
    // hint has been used. Whoever shows one has to see that the others are hidden, as fillWordCard
    // does through stopHint.
    memoryButton_ = makeButton("xue_memory_button", "memoryword_button.png", "",
                               Vec2(cx, 0.3f * cy), &XueScene::NextButtonEvent);
    promptButton_ = makeButton("xue_prompt_button", "xue_prompt.png", "", Vec2(cx, 0.3f * cy),
                               &XueScene::PromptButtonEvent);
    promptButton_->setVisible(false);
    nextWordButton_ = makeButton("xue_next_word_button", "next_button.png", "", Vec2(cx, 0.3f * cy),
                                 &XueScene::NextWordButtonEvent);
    nextWordButton_->setVisible(false);
}

// Looks the widgets up once and keeps plain pointers to them, so it has to run after the screens
// are loaded. The table does not name every label for every screen, which is why shared code such
// as setPhonetic tests its pointers before use.
void XueScene::wireScreens() {
    for (int i = 0; i < 4; ++i) {
        Screen& screen = screen_[i];
        screen.root = screens_.root(i);
        // The child moves from word to word only through the exercises.
        screens_.get(i, "left_button")->setVisible(false);
        screens_.get(i, "right_button")->setVisible(false);
        screens_.get(i, "sond_button")->addTouchEventListener([this](Widget* s, TouchEventType t) {
            SondButtonEvent(s, t);
        });
        screen.readEnglish = screens_.get(i, "read_english_label");
        screen.english = screens_.get<engine::Text>(i, "english_label");
        screen.explain = screens_.get<engine::Text>(i, "explain_label");
        screen.petWin = screens_.get(i, "pet_win");
        addPhoneticLabel(screen, i == 0);
    }
    screens_.get(0, "gl_sond_button")->addTouchEventListener([this](Widget* s, TouchEventType t) {
        GlSondButtonEvent(s, t);
    });
    petLabel_ = screens_.get<engine::Text>(0, "pet_label");
    exampleText_ = screens_.get<engine::Text>(0, "gl_english");
    exampleMeaningText_ = screens_.get<engine::Text>(0, "gl_ch");
    // Under the sound button, right of the meaning: the card's widgets keep their places.
    cardPicture_ =
        WordPicture::attach(screen_[0].english ? screen_[0].english->getParent() : nullptr,
                            "word_picture", 0.86f, 0.57f, 0.7f);
    // Left of the drop box, clear of the options below and the win picture on the right.
    meaningPicture_ = WordPicture::attach(screen_[1].root, "word_picture", 0.16f, 0.6f, 0.72f);
    wireChoice(1);
    wireChoice(2);
    board_.setOnRightCard([this](Button* card) { rightCard(card); });
    board_.setOnWrongCard([this](Button*) { wrongAnswer(); });
}

// Takes screen 1 or 2. Buttons and labels are collected in the same order, so entry i of both
// lists belongs to one option; the layout counts from 1, so select1_button becomes entry 0. The
// listeners hold a copy of the screen index because they outlive this call.
void XueScene::wireChoice(int screen) {
    std::vector<Button*> buttons;
    std::vector<engine::Text*> labels;
    for (int i = 1; i <= 4; ++i) {
        Button* button = screens_.get<Button>(screen, "select" + std::to_string(i) + "_button");
        buttons.push_back(button);
        labels.push_back(
            screens_.get<engine::Text>(screen, "select" + std::to_string(i) + "_label"));
        button->addTouchEventListener([this, screen](Widget* s, TouchEventType t) {
            if (screen == 1) {
                SelectButtonEvent(s, t);
            } else {
                SelectButton3Event(s, t);
            }
        });
    }
    ChoiceDrag& choice = choiceOf(screen);
    choice.attach(*screens_.root(screen), std::move(buttons), std::move(labels),
                  screens_.get(screen, "select_box_button"));
    choice.setOnRight([this, screen](Button* option) { rightOption(screen, option); });
    choice.setOnWrong([this](Button*) { wrongAnswer(); });
}

// When the font does not load, the screen simply goes without phonetics: its pointer is not set
// here, and setPhonetic returns early on a null one.
void XueScene::addPhoneticLabel(Screen& screen, bool rightAligned) {
    auto label = engine::Label::createWithBMFont(kPhoneticFont, "");
    if (!label) {
        return;
    }
    label->setAlignment(rightAligned ? engine::TextHAlignment::Right
                                     : engine::TextHAlignment::Left);
    label->setName("xue_phonetic_label");
    if (screen.readEnglish && screen.readEnglish->getParent()) {
        // The anchor can sit deeper in the layout while the label hangs directly from the root, so
        // its position goes through world coordinates from the one parent's space into the
        // other's.
        const Vec2 world =
            screen.readEnglish->getParent()->convertToWorldSpace(screen.readEnglish->getPosition());
        label->setPosition(screen.root->convertToNodeSpace(world));
    }
    screen.phonetic = label.get();
    screen.root->addChild(label, 2);
}

engine::Label* XueScene::getPhoneticLabel(int screen) const {
    return screen >= 0 && screen < 4 ? screen_[screen].phonetic : nullptr;
}

// Only screens 1 and 2 have options, kept as choices_[0] and choices_[1]; for another index the
// result is null.
engine::Widget* XueScene::getDropBox(int screen) const {
    return screen == 1 || screen == 2 ? choices_[screen - 1].dropBox() : nullptr;
}

std::vector<engine::Button*> XueScene::getOptionButtons(int screen) const {
    if (screen != 1 && screen != 2) {
        return {};
    }
    return choices_[screen - 1].buttons();
}

// Returns -1 when no screen is showing. ChangeXueScene relies on the answer to know which exercise
// has just ended.
int XueScene::visibleScreen() const {
    for (int i = 0; i < 4; ++i) {
        if (screen_[i].root && screen_[i].root->isVisible()) {
            return i;
        }
    }
    return -1;
}

StudyUnit XueScene::studyUnit() const {
    // The last argument is true only for the plain study of a unit; a run through the wrong words
    // or the new-word book passes false. ChangeXueScene uses the same condition to decide whether
    // the bookmark may be touched.
    return StudyEvents::CurrentUnit(*data_, !reviewing_ && newWordBookFlag_ == 0);
}

void XueScene::setNewWordBookFlag(int flag) {
    newWordBookFlag_ = flag;
    // Before the first word this method only stores the flag. Afterwards a flag of 1 also restarts
    // the study, and the resume box has to go first, because its choice is about the unit's
    // bookmark; another value changes nothing on the screen.
    if (wordsStarted_ && flag == 1) {
        // Turned into a book study while running: the book starts at its first word.
        CloseMessageBoxRetXue();
        resumeIndex_ = 0;
        data_->setWordBookNum(0);
        showWordCard();
    }
}

void XueScene::onEnter() {
    LoginLayer::onEnter();
    // The layer can be entered again, as when a test or game pushed over it is closed. The flag
    // set by GotoWord then keeps the study where it was, without a second question about the
    // bookmark.
    if (!wordsStarted_) {
        GotoWord();
    }
}

// --- screens ---------------------------------------------------------------------------------

void XueScene::showScreen(int index) {
    // The other screens are hidden in the same pass because visibleScreen takes the first visible
    // one it finds. With two showing, ChangeXueScene could go on from the wrong exercise.
    for (int i = 0; i < 4; ++i) {
        show(screen_[i].root, i == index);
    }
}

void XueScene::showWordCard() {
    showScreen(0);
    // Coming from the spelling, the board still holds the cards of the last word, so they are
    // cleared before the new word is filled in.
    ClearImageView();
    UpdateXueScene1();
}

void XueScene::GotoWord() {
    wordsStarted_ = true;
    if (newWordBookFlag_ == 1) {
        // The book has no bookmark of its own, and the unit's bookmark must not be spent on
        // it: the book starts at its first word.
        resumeIndex_ = 0;
        data_->setWordBookNum(0);
        UpdateXueScene1();
        return;
    }
    // Bookmarks are kept per volume and unit, with 1 for the volume isUpBook stands for and 0 for
    // the other. A stored 0 means there is nothing to resume; ChangeXueScene writes it at the end
    // of a unit, so a finished unit opens without the question.
    const int volume = data_->isUpBook ? 1 : 0;
    const int stored = data_->getXueUnitWord(volume, data_->currentUnitIndex,
                                             static_cast<int>(data_->currentWords.size()));
    if (stored > 0) {
        resumeIndex_ = stored;
        // The box is asked over a card of this unit, never over the one the scene was
        // built with; the word is spoken only once the child has chosen.
        fillWordCard();
        ShowMessageBoxRetXue();
        return;
    }
    UpdateXueScene1();
}

void XueScene::showUnitName() {
    if (unitName_) {
        unitName_->setString(data_->currentUnitName);
    }
}

void XueScene::stopHint() {
    show(promptButton_, false);
    show(nextWordButton_, false);
    // Hiding the buttons is not enough: with a countdown still running, UpdateTimingTime would
    // bring the prompt button back on another screen.
    hintCountdown_ = 0;
}

void XueScene::setPhonetic(Screen& screen, const std::string& phonetic) {
    if (!screen.phonetic || !screen.readEnglish) {
        return;
    }
    const std::string glyphs = symbol(phonetic);
    screen.phonetic->setString(glyphs);
    const Vec2 world =
        screen.readEnglish->getParent()->convertToWorldSpace(screen.readEnglish->getPosition());
    const Vec2 anchor = screen.root->convertToNodeSpace(world);
    // The shift is worked out from the anchor, not from where the label stood for the word before.
    // Otherwise the shifts of successive words would add up and the label would drift away.
    const FontPos moved =
        getFontPosMove(static_cast<int>(glyphs.size()), FontPos{anchor.x, anchor.y});
    screen.phonetic->setPosition(moved.x, moved.y);
}

// Breaks a sentence into lines of at most 53 bytes, only after a space. A line holding 48 bytes
// still takes "tree " (5, making 53), but "apple " (6, making 54) goes to the next line. A single
// piece longer than the limit is not split and stands on its own line; an empty sentence gives
// empty text.
std::string XueScene::WrapSentence(const std::string& sentence) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < sentence.size()) {
        std::size_t space = sentence.find(' ', start);
        // Each piece keeps the space behind it, so joining the pieces gives the sentence back
        // unchanged except for the added breaks. That space also counts towards the line's length.
        std::size_t end = space == std::string::npos ? sentence.size() : space + 1;
        pieces.push_back(sentence.substr(start, end - start));
        start = end;
    }
    std::string text;
    std::size_t lineStart = 0;  // length of the text up to and including the last break
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        text += pieces[i];
        // Looks one piece ahead, so the break goes in before the piece that would not fit. The
        // last piece has no successor, so the text never ends with an added break.
        if (i + 1 < pieces.size() && pieces[i + 1].size() + text.size() - lineStart > kLineBytes) {
            text += "\n";
            lineStart = text.size();
        }
    }
    return text;
}

// Speaking is kept apart from filling so that GotoWord can put up the card silently behind the
// resume box.
void XueScene::UpdateXueScene1() {
    fillWordCard();
    data_->playSoundEnglish(data_->getWordData(data_->currentWordIndex).word);
}

void XueScene::fillWordCard() {
    stopHint();
    const SWord word = data_->getWordData(data_->currentWordIndex);
    if (counter_) {
        // The index counts from 0 and the counter from 1: index 0 in a list of 8 reads "1/8".
        counter_->setString(std::to_string(data_->currentWordIndex + 1) + "/" +
                            std::to_string(data_->currentWords.size()));
    }
    show(memoryButton_, true);
    showUnitName();
    Screen& card = screen_[0];
    if (petLabel_) {
        petLabel_->setFontSize(word.word.size() <= kLongWordBytes ? 80.0f : 50.0f);
        petLabel_->setString(word.word);
    }
    if (card.english) {
        card.english->setString(word.word);
    }
    setPhonetic(card, word.phonetic);
    if (card.explain) {
        card.explain->setString(word.meaning);
    }
    if (exampleText_) {
        exampleText_->setString(WrapSentence(word.example));
    }
    if (exampleMeaningText_) {
        exampleMeaningText_->setString(word.exampleMeaning);
    }
    WordPicture::show(cardPicture_, word.word);
    UpdateNewWord();
}

// The part both choice screens share; index is 1 or 2. The win picture left by the previous word
// is hidden, the options get their new texts, and only then is the question reported as shown.
// expected has to be the very text of the right option, since it is what the drop is judged by.
void XueScene::startChoice(int index, const std::vector<std::string>& texts,
                           const std::string& expected) {
    UpdateNewWord();
    show(screen_[index].petWin, false);
    lastChoice_ = index == 2 ? 1 : 0;
    choiceOf(index).begin(texts, expected);
    GetStudyEvents().questionShown();
    stopHint();
    showUnitName();
}

// Asks for the meaning of the English word. The right meaning is used twice: setSelectedSubject
// gets it when filling the four option texts, and startChoice gets it as the expected answer.
void XueScene::UpdateXueScene2() {
    Screen& screen = screen_[1];
    const int index = data_->currentWordIndex;
    const SWord word = data_->getWordData(index);
    WordPicture::show(meaningPicture_, word.word);
    std::vector<std::string> texts(4);
    data_->setSelectedSubject(index, word.meaning, texts[0], texts[1], texts[2], texts[3]);
    startChoice(1, texts, word.meaning);
    // This label is used without a null test because the screen table names it for this screen,
    // and init fails when the table cannot be loaded.
    screen.english->setString(word.word);
    setPhonetic(screen, word.phonetic);
}

// The reverse of UpdateXueScene2: the meaning is the question and the English word the expected
// answer. The option picker gets the whole word record here, not just the meaning.
void XueScene::UpdateXueScene3() {
    Screen& screen = screen_[2];
    const int index = data_->currentWordIndex;
    const SWord word = data_->getWordData(index);
    std::vector<std::string> texts(4);
    data_->setSelectedSubjectExplain(index, word, texts[0], texts[1], texts[2], texts[3]);
    startChoice(2, texts, word.word);
    screen.explain->setString(word.meaning);
    setPhonetic(screen, word.phonetic);
}

void XueScene::UpdateXueScene4() {
    Screen& screen = screen_[3];
    hintCountdown_ = kHintSeconds;
    // The countdown runs from the moment the screen opens, so the hint waits whole seconds.
    schedule([this](float dt) { UpdateTimingTime(dt); }, 1.0f, kTimingKey);
    showUnitName();
    const SWord word = data_->getWordData(data_->currentWordIndex);
    screen.explain->setString(word.meaning);
    setPhonetic(screen, word.phonetic);

    auto& director = engine::Director::instance();
    const engine::Size size = director.getVisibleSize();
    const Vec2 origin = director.getVisibleOrigin();
    const float cx = size.width * 0.5f + origin.x;
    const float cy = size.height * 0.5f + origin.y;
    const bool phone = data_->deviceClass == E_Display_Phone;
    SpellingBoard::Layout layout;
    // The phone's cards are as tall as the tablet's on a shorter screen: its slots sit a
    // little lower, clear of the phonetics, and its rows start closer under them.
    layout.slotCentreX = cx;
    layout.slotY = (phone ? 1.24f : 1.3f) * cy;
    layout.firstRowY = (phone ? 0.92f : 1.0f) * cy;
    layout.rowWidth = 1.6f * cx;
    layout.namePrefix = "xue_";
    // The cards are made anew for each word, so their listener is passed in with every build. The
    // option buttons of the choice screens, in contrast, are wired once in wireChoice.
    board_.build(*screen.root, data_->setSelectedSubjectCh(word.word), layout,
                 [this](Widget* s, TouchEventType t) { SelectKaButtonEvent(s, t); });

    show(screen.petWin, false);
    UpdateNewWord();
    GetStudyEvents().questionShown();
}

void XueScene::ClearImageView() {
    board_.clear();
}

void XueScene::UpdateNewWord() {
    const SWord word = data_->getWordData(data_->currentWordIndex);
    // The book itself is asked each time, so the buttons are right for a new word as well as after
    // the word was just added or removed.
    const bool inBook = data_->newWords.CheckNewWord(word.word);
    show(removeWordButton_, inBook);
    show(addWordButton_, !inBook);
}

// Moves on from the exercise now showing: card, meaning, word, spelling, then the card of the next
// word. It is called by the timer after a right answer and directly by the memory and next-word
// buttons, which pass 0 because the time is not used.
void XueScene::ChangeXueScene(float /*dt*/) {
    // Drops a change still waiting under this name. Otherwise a direct call from a button could be
    // followed by the timer's call, and an exercise would be skipped.
    unschedule(kChangeKey);
    switch (visibleScreen()) {
        case 0:
            showScreen(1);
            ClearImageView();
            UpdateXueScene2();
            return;
        case 1:
            showScreen(2);
            ClearImageView();
            UpdateXueScene3();
            return;
        case 2:
            showScreen(3);
            ClearImageView();
            UpdateXueScene4();
            return;
        default:
            break;
    }
    // The spelling is done: the next word, or the end of the list. The end of a word is
    // a break: a used-up day ends here.
    GetStudyEvents().wordStudied(studyUnit(), data_->getWordData(data_->currentWordIndex).word);
    SessionTime::instance().atBreak();
    const int volume = data_->isUpBook ? 1 : 0;
    const bool keepsBookmark = !reviewing_ && newWordBookFlag_ == 0;
    // This may move the current index, so the finished word had to be reported above. True means
    // another word follows: after finishing index 4 the bookmark becomes 5. A word left halfway is
    // not counted as done and starts again from its card.
    if (data_->XueWordNext()) {
        if (keepsBookmark) {
            data_->SaveXueUnitWord(volume, data_->currentUnitIndex, data_->currentWordIndex);
        }
        showWordCard();
        return;
    }
    if (keepsBookmark) {
        // With 0 stored, the next visit to this unit begins at the first word without asking.
        data_->SaveXueUnitWord(volume, data_->currentUnitIndex, 0);
    }
    stopHint();
    if (keepsBookmark) {
        GetStudyEvents().unitFinished(studyUnit());
    }
    // A book study earns no points and is asked about starting over instead. A run through the
    // wrong words also takes the first branch, but HttpAddXueScore turns it down before sending a
    // request.
    if (newWordBookFlag_ == 0) {
        HttpAddXueScore();
    } else {
        ShowMessageBoxOK(utf82gbk(kBookDone), kBlack);
    }
}

// --- dragging --------------------------------------------------------------------------------

void XueScene::SelectButtonEvent(Widget* sender, TouchEventType type) {
    choiceOf(1).OptionEvent(sender, type);
}

void XueScene::SelectButton3Event(Widget* sender, TouchEventType type) {
    choiceOf(2).OptionEvent(sender, type);
}

// The two seconds before the change leave time to see the win picture and the stars. Meanwhile
// showOnly leaves just the chosen option on the screen.
void XueScene::rightOption(int screen, Button* option) {
    GetStudyEvents().answerGiven(studyUnit(), data_->getWordData(data_->currentWordIndex).word,
                                 StudyPlace::Learning, true);
    scheduleOnce([this](float dt) { ChangeXueScene(dt); }, 2.0f, kChangeKey);
    playSound(AnswerSounds::right());
    choiceOf(screen).showOnly(option);
    show(screen_[screen].petWin, true);
    celebrate(screen_[screen].root, option->getPosition());
}

// Shared by both choice screens and the spelling board. No change of screen is scheduled, so the
// child stays at the exercise and tries again. The word joins errorWords, and one entry there is
// enough for HttpAddXueScore to give no points, even when the right answer follows.
void XueScene::wrongAnswer() {
    GetStudyEvents().answerGiven(studyUnit(), data_->getWordData(data_->currentWordIndex).word,
                                 StudyPlace::Learning, false);
    playSound(AnswerSounds::wrong());
    data_->AddErrorWord(data_->getWordData(data_->currentWordIndex));
}

void XueScene::SelectKaButtonEvent(Widget* sender, TouchEventType type) {
    board_.CardEvent(sender, type);
}

// Runs for each card that lands in its place, so the last card gives its own sound and stars
// before the check finds the word solved.
void XueScene::rightCard(Button* card) {
    playSound("select_true.mp3");
    celebrate(card->getParent(), card->getPosition());
    CheckXueScene4Win();
}

void XueScene::CheckXueScene4Win() {
    if (!board_.isSolved()) {
        return;
    }
    board_.finish(true);
    GetStudyEvents().answerGiven(studyUnit(), data_->getWordData(data_->currentWordIndex).word,
                                 StudyPlace::Learning, true);
    show(screen_[3].petWin, true);
    show(promptButton_, false);
    // The countdown is stopped along with hiding the button; otherwise a tick during the two
    // seconds before the change could offer the hint for a word already solved.
    hintCountdown_ = 0;
    scheduleOnce([this](float dt) { ChangeXueScene(dt); }, 2.0f, kChangeKey);
    playSound(AnswerSounds::right());
}

// The stars are mere decoration: without a parent or a loadable particle file they are left out
// and the exercise goes on. Automatic removal keeps finished effects from piling up on a screen
// that is used again for every word.
void XueScene::celebrate(engine::Node* parent, Vec2 position) {
    if (!parent) {
        return;
    }
    auto stars = engine::ParticleSystem::create(kStars);
    if (!stars || !stars->isLoaded()) {
        return;
    }
    stars->setPosition(position);
    stars->setAutoRemoveOnFinish(true);
    parent->addChild(stars, 20);
}

void XueScene::UpdateMovedPos(float /*dt*/) {
    // One time reading serves the board and both choice screens, so all of them are judged by the
    // same moment in this pass.
    const std::uint32_t now = FingerDrag::NowMs();
    board_.returnResting(now);
    for (ChoiceDrag& choice : choices_) {
        choice.returnResting(now);
    }
}

// --- hint --------------------------------------------------------------------------------------

void XueScene::UpdateTimingTime(float dt) {
    OffPromptTime(dt);
    // Runs once a second, but counts only while the countdown is on and the prompt is hidden. From
    // 5 the ticks give 4, 3, 2, 1, 0, so the button appears on the fifth. At 0 the condition
    // fails, so the hint is not offered again until UpdateXueScene4 sets a new countdown.
    if (hintCountdown_ >= 1 && promptButton_ && !promptButton_->isVisible()) {
        if (--hintCountdown_ == 0) {
            promptButton_->setVisible(true);
        }
    }
}

// Using the hint ends the exercise without a win: no timer is started, so the child can look at
// the answer for as long as needed and goes on with the next-word button. The word also enters
// errorWords, which costs the unit its points.
void XueScene::PromptButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    show(promptButton_, false);
    board_.showAnswer();
    data_->AddErrorWord(data_->getWordData(data_->currentWordIndex));
    // The hint gives the spelling away: it counts as a wrong answer.
    GetStudyEvents().answerGiven(studyUnit(), data_->getWordData(data_->currentWordIndex).word,
                                 StudyPlace::Learning, false);
    show(nextWordButton_, true);
}

void XueScene::NextWordButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    show(nextWordButton_, false);
    // The spelling screen is still showing, so this takes the same path as a solved word: it is
    // reported as studied and the next word opens.
    ChangeXueScene(0);
}

void XueScene::NextButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    show(memoryButton_, false);
    // The change comes first so that the meaning choice is already showing when the teaching
    // overlay is placed against its drop box. The setting is cleared right after the first
    // showing, so the overlay comes up only once.
    ChangeXueScene(0);
    engine::Settings& settings = engine::Settings::instance();
    if (settings.getBool(kTeachKey, true)) {
        placeTeach();
        ShowTeach();
        settings.setBool(kTeachKey, false);
    }
}

void XueScene::placeTeach() {
    engine::Sprite* demo = getTeachSprite();
    engine::Widget* box = getDropBox(1);
    if (!demo || !box) {
        return;
    }
    // The demo stands under the real drop box, so the child sees both the example and the
    // box the example means; it shrinks when the space there is short.
    constexpr float kMargin = 16;
    const float bottom = engine::Director::instance().getVisibleOrigin().y + kMargin;
    const float top = box->getWorldBoundingBox().minY() - kMargin;
    const float height = demo->getContentSize().height;
    if (height <= 0 || top <= bottom) {
        return;
    }
    // Shrinks the demo to the free height but never enlarges it. With the box's lower edge at 400
    // and an origin of 0, top is 384 and bottom 16: a demo 460 high gets the scale 368 / 460 =
    // 0.8, and its middle goes to 384 - 184 = 200. One 300 high keeps scale 1 and stands at 234.
    const float scale = std::min(1.0f, (top - bottom) / height);
    demo->setScale(scale);
    // Only the height is new; the demo keeps its horizontal place. Both are joined in world
    // coordinates, because the box and the demo need not have the same parent, and then turned
    // back into the demo's own parent space.
    const Vec2 world(demo->getParent()->convertToWorldSpace(demo->getPosition()).x,
                     top - height * scale * 0.5f);
    demo->setPosition(demo->getParent()->convertToNodeSpace(world));
}

// --- word card buttons -----------------------------------------------------------------------

void XueScene::SondButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (type == engine::TouchEventType::Ended) {
        data_->playSoundEnglish(data_->getWordData(data_->currentWordIndex).word);
    }
}

void XueScene::GlSondButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (type == engine::TouchEventType::Ended) {
        data_->playSoundEnglishLiJu(data_->getWordData(data_->currentWordIndex).word);
    }
}

void XueScene::AddWordButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    data_->newWords.AddNewWord(data_->getWordData(data_->currentWordIndex).word);
    // The add and remove buttons change places at once, going by what the book now says and not by
    // the press itself.
    UpdateNewWord();
}

void XueScene::RemoveWordButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    data_->newWords.DeleteNewWord(data_->getWordData(data_->currentWordIndex).word);
    UpdateNewWord();
}

// --- the boxes -------------------------------------------------------------------------------

void XueScene::OffMessageBoxButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    CloseMessageBox();
}

void XueScene::OffTeachEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    CloseTeach();
}

void XueScene::RetXueButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    CloseMessageBoxRetXue();
    // The old bookmark is cleared at once, so leaving during the first word does not bring the
    // same question up again on the next visit.
    data_->SaveXueUnitWord(data_->isUpBook ? 1 : 0, data_->currentUnitIndex, 0);
    data_->setWordBookNum(0);
    showWordCard();
}

void XueScene::ContinueXueButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (clickOnRelease(type)) {
        resumeFromBookmark();
    }
}

// Serves both the continue button and the back key. resumeIndex_ holds the bookmark GotoWord read
// before it opened the box.
void XueScene::resumeFromBookmark() {
    CloseMessageBoxRetXue();
    data_->setWordBookNum(resumeIndex_);
    showWordCard();
}

void XueScene::OKMessageBoxOKButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    // This box is opened at the end of a book study, and agreeing starts the same list again from
    // its first word. Declining goes through leave.
    CloseMessageBoxOK();
    data_->setWordBookNum(0);
    showWordCard();
}

void XueScene::OffMessageBoxOKButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    CloseMessageBoxOK();
    leave();
}

// --- end of the list -------------------------------------------------------------------------

void XueScene::showResult(bool hasMessage, const std::string& utf8Message, int score) {
    ShowMessageBoxXueScene(data_->isLoggedIn, score, hasMessage, utf82gbk(utf8Message));
}

// Points are asked for only after a first run without a single wrong word. A review, or one entry
// in errorWords, goes straight to the panel with the no-points text. A child who is not logged in,
// or has no user name, gets the panel without a message and without a request.
void XueScene::HttpAddXueScore() {
    if (reviewing_ || !data_->errorWords.empty()) {
        showResult(true, kNoPoints);
        return;
    }
    if (data_->isLoggedIn && !data_->userName.empty()) {
        ShowLoading(utf82gbk(kLoadingData));
        RequestValues values;
        values.userName = data_->userName;
        values.scoreRule = "study";
        // The score's name is made from the book, the curriculum of the open volume and the unit,
        // with the unit counted from 1: index 0 is sent as 1.
        values.scoreName = ScoreName(
            data_->bookNumber, data_->isUpBook ? data_->upCurriculumId : data_->downCurriculumId,
            data_->currentUnitIndex + 1);
        scoreRequest_->send(values);
        return;
    }
    showResult(false, "");
}

// Closes the loading veil first, whatever the outcome. Each branch then ends in showResult, so a
// failed request still leaves the child with the panel and its ways onward. Only a success changes
// the points, by the amount in the answer.
void XueScene::onHttpRequestAddScore(const ServiceAnswer& answer) {
    CloseLoading();
    switch (answer.outcome) {
        case ServiceOutcome::TransferFailed:
            ShowMessageBox(utf82gbk(service_messages::kNetworkUnavailable), kBlack);
            showResult(true, kPointsFailed);
            return;
        case ServiceOutcome::Success:
            data_->points += answer.score;
            showResult(false, "", answer.score);
            return;
        case ServiceOutcome::GivenBefore:
            showResult(true, kPointsGivenBefore);
            return;
        case ServiceOutcome::SessionRefused:
            ShowMessageBox(utf82gbk(answer.message), kBlack);
            showResult(true, kPointsFailed);
            return;
        default:
            showResult(true, kPointsFailed);
            return;
    }
}

// --- the unit result panel -------------------------------------------------------------------

void XueScene::ResErrorMessageBoxButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    if (data_->errorWords.empty()) {
        // The panel stays open under this message, so the child can still choose something else
        // there.
        ShowMessageBox(utf82gbk(kNoWrongWords), kBlack);
        return;
    }
    CloseMessageBoxXueScene();
    data_->OpenErrorWord();
    // From now on the list is the wrong words, not the unit. The flag keeps ChangeXueScene from
    // moving the unit's bookmark or reporting the unit as finished, and HttpAddXueScore from
    // asking for points.
    reviewing_ = true;
    showWordCard();
}

void XueScene::ResUnitMessageBoxButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    CloseMessageBoxXueScene();
    // Back to plain study: the unit is opened again in the word data, and bookmarks and points
    // count once more.
    reviewing_ = false;
    data_->OpenUnitXue(data_->currentUnitIndex);
    showWordCard();
}

void XueScene::NextUnitMessageBoxButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    reviewing_ = false;
    // Any result but 0 is treated as having no further unit: the message goes up and the panel
    // stays, so the child can still choose something else.
    if (data_->OpenNextUnitXue() != 0) {
        ShowMessageBox(utf82gbk(kAllUnitsDone), kBlack);
        return;
    }
    CloseMessageBoxXueScene();
    showWordCard();
}

void XueScene::TestUnitMessageBoxButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (clickOnRelease(type)) {
        data_->OpenUnitXue(data_->currentUnitIndex);
        // The test is pushed, not put in this scene's place, and the result panel is not closed
        // here. The child therefore finds the panel again when the test is left by popping it. The
        // listening test and the games are opened in the same way.
        engine::Director::instance().pushScene(
            TestUnitScene::createScene(TestUnitScene::FromLearning));
    }
}

void XueScene::HearingButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (clickOnRelease(type)) {
        data_->OpenUnitXue(data_->currentUnitIndex);
        engine::Director::instance().pushScene(
            TestHearingScene::createScene(TestHearingScene::FromLearning));
    }
}

namespace {

// A game on the unit just learnt, pushed over the learning scene; it pops itself on leaving.
template <class Game>
void pushGame(SQLData& data) {
    // The unit is opened again in the shared word data before the game is created, so that the
    // game finds the unit as the current one and not a list left from a review.
    data.OpenUnitXue(data.currentUnitIndex);
    if (auto game = Game::create()) {
        // Set before the push, so the game already has the value when it is entered. A game that
        // cannot be created is not pushed, and the panel stays as it was.
        game->origin = 2;
        engine::Director::instance().pushScene(sceneHolding(game));
    }
}

}  // namespace

void XueScene::DQQButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (clickOnRelease(type)) {
        pushGame<GameScene>(*data_);
    }
}

void XueScene::DDSButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (clickOnRelease(type)) {
        pushGame<DadsGameScene>(*data_);
    }
}

void XueScene::OffMessageBoxXueSceneButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (clickOnRelease(type)) {
        closeResult();
    }
}

// Shared by the panel's close button and the back key. The map takes this scene's place, so there
// is no way back to the finished study.
void XueScene::closeResult() {
    CloseMessageBoxXueScene();
    engine::Director::instance().replaceScene(CheckPointScene::createScene());
}

// --- leaving ---------------------------------------------------------------------------------

void XueScene::leave() {
    auto& director = engine::Director::instance();
    if (newWordBookFlag_ != 1) {
        director.replaceScene(CheckPointScene::createScene());
        return;
    }
    std::shared_ptr<engine::Scene> book = NewWordScene::createScene();
    // Pushed over the book: the old book goes too, so the stack does not grow with every
    // study and the new book reads the list afresh.
    if (director.getSceneCount() > 1) {
        // With two scenes on the stack, the pop removes this one and the replace below swaps the
        // old book for the new, leaving one. With a single scene the replace alone is enough.
        // After the pop only local variables are used, because this layer may no longer be alive.
        director.popScene();
    }
    director.replaceScene(std::move(book));
}

void XueScene::ReturnButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    leave();
}

void XueScene::LoadKeyReturnEvent(int keyCode) {
    if (keyCode != engine::KeyCode::Back) {
        return;
    }
    // From the top down: the plain and confirm boxes, the resume box, the teaching overlay,
    // the unit result panel, then the login panel; the scene is left only when none is up.
    if (CloseTopmostBox()) {
        return;
    }
    if (isShowing(getMessageBoxRetXueView())) {
        // The card behind already shows the bookmarked word: closing the box goes on from it,
        // the choice that loses nothing.
        resumeFromBookmark();
        return;
    }
    if (isShowing(getTeachSprite())) {
        CloseTeach();
        return;
    }
    if (isShowing(getXueSceneView())) {
        // The panel's own close button leads to the unit map; back does what it does.
        closeResult();
        return;
    }
    // The call reports whether it closed a panel. Only when nothing was left to close does the key
    // leave the scene.
    if (!CloseTopmostPanel()) {
        leave();
    }
}

void XueScene::playSound(const std::string& path) {
    // The effects switch is read at each call, so turning effects on or off counts from the next
    // sound.
    AnswerSounds::play(data_->effectsOn, path);
}
