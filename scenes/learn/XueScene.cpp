#include "scenes/learn/XueScene.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "common/DisplayClass.h"
#include "common/TextUtil.h"
#include "data/SQLData.h"
#include "engine/core/Backend.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Events.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Label.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/gfx/Sprite.h"
#include "engine/io/AudioPlayer.h"
#include "engine/io/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "net/RequestValues.h"
#include "net/ServiceMessages.h"
#include "net/ServiceRequest.h"
#include "scenes/SceneHolding.h"
#include "scenes/home/PlaceholderScene.h"
#include "scenes/learn/CheckPointScene.h"
#include "scenes/learn/NewWordScene.h"
#include "scenes/learn/WordPicture.h"

namespace {

using engine::Button;
using engine::TouchEventType;
using engine::Vec2;
using engine::Widget;

constexpr const char* kCardLayout = "XueScene.json";
constexpr const char* kMeaningLayout = "XueScene_2.json";
constexpr const char* kWordLayout = "XueScene_3.json";
constexpr const char* kSpellingLayout = "XueScene_4.json";
constexpr const char* kFont = "MSYH.ttf";
// The UI face is heavier than the Latin one, so the letters on the cards read at a glance.
constexpr const char* kCardFont = "MSYH.ttf";
constexpr const char* kPhoneticFont = "font_44.fnt";
constexpr const char* kStars = "xingxing.plist";
constexpr const char* kTeachKey = "Teach";

constexpr const char* kChangeKey = "ChangeXueScene";
constexpr const char* kMovedKey = "UpdateMovedPos";
constexpr const char* kTimingKey = "XueScene.UpdateTimingTime";

constexpr engine::Color4B kBlack{0, 0, 0, 255};
constexpr engine::Color4B kOutlineBrown{142, 55, 22, 255};
constexpr engine::Color3B kCardTitle{0, 0, 0};

constexpr int kHintSeconds = 5;
constexpr std::uint32_t kReturnAfterMs = 1000;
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

bool ended(TouchEventType type) {
    return type == TouchEventType::Ended;
}

void show(engine::Node* node, bool visible) {
    if (node) {
        node->setVisible(visible);
    }
}

// Pictures of the cards and slots come in a one-letter and a two-letter width.
std::string bySize(const char* stem, const std::string& text) {
    return std::string(stem) + (text.size() == 1 ? "1.png" : "2.png");
}

std::string numbered(const char* pattern, int n) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

void setTextures(Button* button, const std::string& file) {
    if (button) {
        button->loadTextures(file, file, file);
    }
}

// The rectangle of a node's content in design space.
engine::Rect worldRect(const engine::Node& node, const engine::Rect& local) {
    return node.nodeToWorldTransform().applyToRect(local);
}

}  // namespace

// --- creation ------------------------------------------------------------------------------

std::shared_ptr<engine::Scene> XueScene::createScene() {
    return sceneHolding(create());
}

std::shared_ptr<engine::Scene> XueScene::createScene(int newWordBookFlag) {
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
    for (const auto& child : scene.getChildren()) {
        if (auto* layer = dynamic_cast<XueScene*>(child.get())) {
            return layer;
        }
    }
    return nullptr;
}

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
    if (engine::Settings::instance().getBool(kTeachKey, true)) {
        CreateTeach(this, [this](Widget* s, TouchEventType t) { OffTeachEvent(s, t); });
    }

    createFixedWidgets();
    if (!loadScreens()) {
        return false;
    }

    reviewing_ = false;
    hintCountdown_ = 0;
    schedule([this](float dt) { UpdateMovedPos(dt); }, 0.1f, kMovedKey);
    schedule([this](float dt) { UpdateTimingTime(dt); }, 1.0f, kTimingKey);
    newWordBookFlag_ = 0;
    GotoWord();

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
    const float cx = size.width * 0.5f + origin.x;
    const float cy = size.height * 0.5f + origin.y;
    const bool phone = data_->deviceClass == E_Display_Phone;

    auto title = engine::Sprite::create("unit_title.png");
    title->setName("xue_unit_title");
    title->setPosition(cx, 1.88f * cy);
    addChild(title, 5);

    auto unitName = engine::Text::create("UNIT1", kFont, 60);
    unitName->setName("xue_unit_name");
    unitName->enableOutline(kOutlineBrown, 4);
    unitName->setPosition(cx, (phone ? 1.85f : 1.86f) * cy);
    unitName_ = unitName.get();
    addChild(unitName, 5);

    auto counterImage = engine::Sprite::create("num.png");
    counterImage->setName("xue_counter_image");
    counterImage->setPosition(cx, 0.1f * cy);
    addChild(counterImage, 7);

    auto counter = engine::Text::create("", kFont, 48);
    counter->setName("xue_counter");
    counter->setTextColor(kOutlineBrown);
    counter->setPosition(cx, 0.1f * cy);
    counter_ = counter.get();
    addChild(counter, 7);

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
    const Vec2 bookButton = phone ? Vec2(1.895f * cx, 1.82f * cy) : Vec2(1.891f * cx, 1.86f * cy);
    returnButton_ = makeButton("xue_return_button", "return_button.png", "",
                               Vec2(0.18f * cx, 1.8f * cy), &XueScene::ReturnButtonEvent);
    addWordButton_ = makeButton("xue_add_word_button", "add_word_button.png", "add_word_button.png",
                                bookButton, &XueScene::AddWordButtonEvent);
    removeWordButton_ =
        makeButton("xue_remove_word_button", "remove_word_button.png", "remove_word_button.png",
                   bookButton, &XueScene::RemoveWordButtonEvent);
    memoryButton_ = makeButton("xue_memory_button", "memoryword_button.png", "",
                               Vec2(cx, 0.3f * cy), &XueScene::NextButtonEvent);
    promptButton_ = makeButton("xue_prompt_button", "xue_prompt.png", "", Vec2(cx, 0.3f * cy),
                               &XueScene::PromptButtonEvent);
    promptButton_->setVisible(false);
    nextWordButton_ = makeButton("xue_next_word_button", "next_button.png", "", Vec2(cx, 0.3f * cy),
                                 &XueScene::NextWordButtonEvent);
    nextWordButton_->setVisible(false);
}

bool XueScene::loadScreens() {
    if (!loadCardScreen() || !loadMeaningScreen() || !loadWordScreen() || !loadSpellingScreen()) {
        return false;
    }
    showScreen(0);
    return true;
}

engine::Widget* XueScene::attachScreen(int index, const char* file, int zOrder) {
    std::shared_ptr<Widget> root = engine::LayoutReader::load(file);
    if (!root) {
        return nullptr;  // the reader has logged why
    }
    Screen& screen = screens_[index];
    screen.file = file;
    screen.root = root.get();
    addChild(root, zOrder);
    return screen.root;
}

void XueScene::wireScreen(Screen& screen, Widget* left, Widget* right, Widget* sond,
                          Widget* readEnglish) {
    // The child moves from word to word only through the exercises.
    show(left, false);
    show(right, false);
    if (sond) {
        sond->addTouchEventListener([this](Widget* s, TouchEventType t) { SondButtonEvent(s, t); });
    }
    screen.readEnglish = readEnglish;
}

// Each layout's look-ups name their own file, so the layout test can tell which file a name
// has to be in.
bool XueScene::loadCardScreen() {
    Widget* r = attachScreen(0, kCardLayout, 1);
    if (!r) {
        return false;
    }
    Screen& screen = screens_[0];
    wireScreen(screen, Widget::requireWidget(r, "left_button", kCardLayout),
               Widget::requireWidget(r, "right_button", kCardLayout),
               Widget::requireWidget(r, "sond_button", kCardLayout),
               Widget::requireWidget(r, "read_english_label", kCardLayout));
    if (auto* gl = Widget::requireWidget(r, "gl_sond_button", kCardLayout)) {
        gl->addTouchEventListener([this](Widget* s, TouchEventType t) { GlSondButtonEvent(s, t); });
    }
    petLabel_ = Widget::requireWidgetAs<engine::Text>(r, "pet_label", kCardLayout);
    screen.english = Widget::requireWidgetAs<engine::Text>(r, "english_label", kCardLayout);
    screen.explain = Widget::requireWidgetAs<engine::Text>(r, "explain_label", kCardLayout);
    exampleText_ = Widget::requireWidgetAs<engine::Text>(r, "gl_english", kCardLayout);
    exampleMeaningText_ = Widget::requireWidgetAs<engine::Text>(r, "gl_ch", kCardLayout);
    addPhoneticLabel(screen, true);
    // Under the sound button, right of the meaning: the card's widgets keep their places.
    cardPicture_ = WordPicture::attach(screen.english ? screen.english->getParent() : nullptr,
                                       "word_picture", 0.86f, 0.57f, 0.7f);
    return true;
}

bool XueScene::loadMeaningScreen() {
    Widget* r = attachScreen(1, kMeaningLayout, 2);
    if (!r) {
        return false;
    }
    Screen& screen = screens_[1];
    wireScreen(screen, Widget::requireWidget(r, "left_button", kMeaningLayout),
               Widget::requireWidget(r, "right_button", kMeaningLayout),
               Widget::requireWidget(r, "sond_button", kMeaningLayout),
               Widget::requireWidget(r, "read_english_label", kMeaningLayout));
    screen.petWin = Widget::requireWidget(r, "pet_win", kMeaningLayout);
    screen.english = Widget::requireWidgetAs<engine::Text>(r, "english_label", kMeaningLayout);
    addPhoneticLabel(screen, false);
    screen.dropBox = Widget::requireWidget(r, "select_box_button", kMeaningLayout);
    // Left of the drop box, clear of the options below and the win picture on the right.
    meaningPicture_ = WordPicture::attach(r, "word_picture", 0.16f, 0.6f, 0.72f);
    wireOption(1, 0, "select1_button", "select1_label", kMeaningLayout);
    wireOption(1, 1, "select2_button", "select2_label", kMeaningLayout);
    wireOption(1, 2, "select3_button", "select3_label", kMeaningLayout);
    wireOption(1, 3, "select4_button", "select4_label", kMeaningLayout);
    return true;
}

bool XueScene::loadWordScreen() {
    Widget* r = attachScreen(2, kWordLayout, 3);
    if (!r) {
        return false;
    }
    Screen& screen = screens_[2];
    wireScreen(screen, Widget::requireWidget(r, "left_button", kWordLayout),
               Widget::requireWidget(r, "right_button", kWordLayout),
               Widget::requireWidget(r, "sond_button", kWordLayout),
               Widget::requireWidget(r, "read_english_label", kWordLayout));
    screen.petWin = Widget::requireWidget(r, "pet_win", kWordLayout);
    screen.explain = Widget::requireWidgetAs<engine::Text>(r, "explain_label", kWordLayout);
    addPhoneticLabel(screen, false);
    screen.dropBox = Widget::requireWidget(r, "select_box_button", kWordLayout);
    wireOption(2, 0, "select1_button", "select1_label", kWordLayout);
    wireOption(2, 1, "select2_button", "select2_label", kWordLayout);
    wireOption(2, 2, "select3_button", "select3_label", kWordLayout);
    wireOption(2, 3, "select4_button", "select4_label", kWordLayout);
    return true;
}

bool XueScene::loadSpellingScreen() {
    Widget* r = attachScreen(3, kSpellingLayout, 4);
    if (!r) {
        return false;
    }
    Screen& screen = screens_[3];
    wireScreen(screen, Widget::requireWidget(r, "left_button", kSpellingLayout),
               Widget::requireWidget(r, "right_button", kSpellingLayout),
               Widget::requireWidget(r, "sond_button", kSpellingLayout),
               Widget::requireWidget(r, "read_english_label", kSpellingLayout));
    screen.petWin = Widget::requireWidget(r, "pet_win", kSpellingLayout);
    screen.explain = Widget::requireWidgetAs<engine::Text>(r, "explain_label", kSpellingLayout);
    addPhoneticLabel(screen, false);
    return true;
}

void XueScene::wireOption(int screenIndex, int option, const char* buttonName,
                          const char* labelName, const char* file) {
    Screen& screen = screens_[screenIndex];
    screen.optionLabels[option] =
        Widget::requireWidgetAs<engine::Text>(screen.root, labelName, file);
    Button* button = Widget::requireWidgetAs<Button>(screen.root, buttonName, file);
    screen.optionButtons[option] = button;
    if (!button) {
        return;
    }
    // Lifted to the top of the layout so a dragged option passes over everything else.
    Widget* r = screen.root;
    std::shared_ptr<engine::Node> keep = button->shared_from_this();
    const Vec2 world = button->getParent()->convertToWorldSpace(button->getPosition());
    button->removeFromParent();
    button->setPositionType(Widget::PositionType::Absolute);
    r->addChild(keep, 1);
    button->setPosition(r->convertToNodeSpace(world));
    screen.optionHomes[option] = button->getPosition();
    button->setCancelOnReleaseOutside(false);
    button->addTouchEventListener([this, screenIndex](Widget* s, TouchEventType t) {
        if (screenIndex == 1) {
            SelectButtonEvent(s, t);
        } else {
            SelectButton3Event(s, t);
        }
    });
}

void XueScene::addPhoneticLabel(Screen& screen, bool rightAligned) {
    auto label = engine::Label::createWithBMFont(kPhoneticFont, "");
    if (!label) {
        return;
    }
    label->setAlignment(rightAligned ? engine::TextHAlignment::Right
                                     : engine::TextHAlignment::Left);
    label->setName("xue_phonetic_label");
    if (screen.readEnglish && screen.readEnglish->getParent()) {
        const Vec2 world =
            screen.readEnglish->getParent()->convertToWorldSpace(screen.readEnglish->getPosition());
        label->setPosition(screen.root->convertToNodeSpace(world));
    }
    screen.phonetic = label.get();
    screen.root->addChild(label, 2);
}

engine::Label* XueScene::getPhoneticLabel(int screen) const {
    return screen >= 0 && screen < 4 ? screens_[screen].phonetic : nullptr;
}

engine::Widget* XueScene::getDropBox(int screen) const {
    return screen == 1 || screen == 2 ? screens_[screen].dropBox : nullptr;
}

std::vector<engine::Button*> XueScene::getOptionButtons(int screen) const {
    if (screen != 1 && screen != 2) {
        return {};
    }
    return {std::begin(screens_[screen].optionButtons), std::end(screens_[screen].optionButtons)};
}

int XueScene::visibleScreen() const {
    for (int i = 0; i < 4; ++i) {
        if (screens_[i].root && screens_[i].root->isVisible()) {
            return i;
        }
    }
    return -1;
}

void XueScene::setNewWordBookFlag(int flag) {
    newWordBookFlag_ = flag;
    if (flag != 1) {
        return;
    }
    // The book has no bookmark of its own, and the unit's bookmark must not be spent on
    // it: the book starts at its first word.
    CloseMessageBoxRetXue();
    resumeIndex_ = 0;
    data_->setWordBookNum(0);
    showWordCard();
}

// --- screens ---------------------------------------------------------------------------------

void XueScene::showScreen(int index) {
    for (int i = 0; i < 4; ++i) {
        show(screens_[i].root, i == index);
    }
}

void XueScene::showWordCard() {
    showScreen(0);
    ClearImageView();
    UpdateXueScene1();
}

void XueScene::GotoWord() {
    const int volume = data_->isUpBook ? 1 : 0;
    const int stored = data_->getXueUnitWord(volume, data_->currentUnitIndex,
                                             static_cast<int>(data_->currentWords.size()));
    if (stored > 0) {
        resumeIndex_ = stored;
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
    const FontPos moved =
        getFontPosMove(static_cast<int>(glyphs.size()), FontPos{anchor.x, anchor.y});
    screen.phonetic->setPosition(moved.x, moved.y);
}

std::string XueScene::WrapSentence(const std::string& sentence) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < sentence.size()) {
        std::size_t space = sentence.find(' ', start);
        std::size_t end = space == std::string::npos ? sentence.size() : space + 1;
        pieces.push_back(sentence.substr(start, end - start));
        start = end;
    }
    std::string text;
    std::size_t lineStart = 0;  // length of the text up to and including the last break
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        text += pieces[i];
        if (i + 1 < pieces.size() && pieces[i + 1].size() + text.size() - lineStart > kLineBytes) {
            text += "\n";
            lineStart = text.size();
        }
    }
    return text;
}

void XueScene::UpdateXueScene1() {
    stopHint();
    const SWord word = data_->getWordData(data_->currentWordIndex);
    if (counter_) {
        counter_->setString(std::to_string(data_->currentWordIndex + 1) + "/" +
                            std::to_string(data_->currentWords.size()));
    }
    show(memoryButton_, true);
    showUnitName();
    Screen& card = screens_[0];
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
    data_->playSoundEnglish(word.word);
    UpdateNewWord();
}

void XueScene::prepareChoice(Screen& screen) {
    UpdateNewWord();
    show(screen.petWin, false);
    options_.clear();
    draggedOptions_.clear();
    heldButton_ = nullptr;
    for (int i = 0; i < 4; ++i) {
        Button* button = screen.optionButtons[i];
        if (!button) {
            continue;
        }
        button->setPosition(screen.optionHomes[i]);
        button->setVisible(true);
        button->setEnabled(true);
        button->setBright(true);
        button->loadTextures("select_background.png", "select_background.png", "");
    }
    stopHint();
    showUnitName();
}

void XueScene::UpdateXueScene2() {
    Screen& screen = screens_[1];
    prepareChoice(screen);
    const int index = data_->currentWordIndex;
    const SWord word = data_->getWordData(index);
    if (screen.english) {
        screen.english->setString(word.word);
    }
    setPhonetic(screen, word.phonetic);
    std::string texts[4];
    WordPicture::show(meaningPicture_, word.word);
    data_->setSelectedSubject(index, word.meaning, texts[0], texts[1], texts[2], texts[3]);
    fillOptions(screen, texts);
}

void XueScene::UpdateXueScene3() {
    Screen& screen = screens_[2];
    prepareChoice(screen);
    const int index = data_->currentWordIndex;
    const SWord word = data_->getWordData(index);
    if (screen.explain) {
        screen.explain->setString(word.meaning);
    }
    setPhonetic(screen, word.phonetic);
    std::string texts[4];
    data_->setSelectedSubjectExplain(index, word, texts[0], texts[1], texts[2], texts[3]);
    fillOptions(screen, texts);
}

void XueScene::fillOptions(Screen& screen, const std::string (&texts)[4]) {
    for (int i = 0; i < 4; ++i) {
        if (Button* button = screen.optionButtons[i]) {
            SSelectKaButtonData record;
            record.text = texts[i];
            record.displayIndex = i;
            record.button = button;
            record.homePosition = screen.optionHomes[i];
            options_.push_back(record);
        }
        if (screen.optionLabels[i]) {
            screen.optionLabels[i]->setString(texts[i]);
        }
    }
}

void XueScene::UpdateXueScene4() {
    Screen& screen = screens_[3];
    hintCountdown_ = kHintSeconds;
    // The countdown runs from the moment the screen opens, so the hint waits whole seconds.
    schedule([this](float dt) { UpdateTimingTime(dt); }, 1.0f, kTimingKey);
    draggedCards_.clear();
    heldButton_ = nullptr;
    showUnitName();
    const SWord word = data_->getWordData(data_->currentWordIndex);
    if (screen.explain) {
        screen.explain->setString(word.meaning);
    }
    setPhonetic(screen, word.phonetic);

    auto& director = engine::Director::instance();
    const engine::Size size = director.getVisibleSize();
    const Vec2 origin = director.getVisibleOrigin();
    const float cx = size.width * 0.5f + origin.x;
    const float cy = size.height * 0.5f + origin.y;
    const bool phone = data_->deviceClass == E_Display_Phone;
    const std::vector<SSelect> tiles = data_->setSelectedSubjectCh(word.word);
    const Vec2 start = phone ? Vec2(cx * 0.1f, cy * 0.95f) : Vec2(cx * 0.3f, cy * 1.05f);
    const Vec2 limit(cx * 0.8f, cy);
    ClearImageView();

    Vec2 pen = start;
    std::vector<SSelectKaButtonData> pieces;
    for (const SSelect& tile : tiles) {
        if (tile.text.size() != 1 && tile.text.size() != 2) {
            continue;
        }
        auto button = Button::create(bySize("select_", tile.text));
        button->setTitleFontName(kCardFont);
        button->setTitleFontSize(48);
        button->setTitleColor(kCardTitle);
        button->setTitleText(tile.text);
        button->setName("xue_card_" + std::to_string(tile.slot));
        button->setCancelOnReleaseOutside(false);
        const float width = button->getContentSize().width;
        const float height = button->getContentSize().height;
        pen.x += width * 0.5f;
        button->setPosition(pen);
        pen.x += width * 0.5f;
        button->addTouchEventListener(
            [this](Widget* s, TouchEventType t) { SelectKaButtonEvent(s, t); });
        SSelectKaButtonData record;
        record.text = tile.text;
        record.displayIndex = tile.slot;
        record.order = tile.order;
        record.button = button.get();
        record.homePosition = button->getPosition();
        cards_.push_back(record);
        if (tile.order > 0) {
            pieces.push_back(record);
        }
        screen.root->addChild(button, 7);
        if (pen.x > limit.x) {
            pen.x = start.x;
            pen.y -= 1.125f * height;
        }
    }

    std::sort(pieces.begin(), pieces.end(),
              [](const SSelectKaButtonData& a, const SSelectKaButtonData& b) {
                  return a.order < b.order;
              });
    float x = cx;
    float total = 0;
    for (const SSelectKaButtonData& piece : pieces) {
        auto slot = Button::create(bySize("select_box_", piece.text));
        slot->setName("xue_slot_" + std::to_string(piece.order));
        slot->setTouchEnabled(false);
        const float width = slot->getContentSize().width;
        slot->setPosition(x, cy * 1.3f);
        x += width;
        total += width;
        SSelectKaButtonData record = piece;
        record.button = slot.get();
        record.homePosition = slot->getPosition();
        record.filled = false;
        slots_.push_back(record);
        screen.root->addChild(slot, 6);
    }
    float left = cx - total * 0.5f;
    for (SSelectKaButtonData& slot : slots_) {
        const float width = slot.button->getContentSize().width;
        const float slotX = left + width * 0.5f;
        slot.button->setPosition(slotX, cy * 1.3f);
        slot.homePosition = slot.button->getPosition();
        left = slotX + width * 0.5f + 20;
    }

    show(screen.petWin, false);
    UpdateNewWord();
}

void XueScene::ClearImageView() {
    for (auto* list : {&cards_, &slots_}) {
        for (SSelectKaButtonData& record : *list) {
            if (record.button) {
                record.button->removeFromParent();
            }
        }
        list->clear();
    }
    draggedCards_.clear();
    heldButton_ = nullptr;
}

void XueScene::UpdateNewWord() {
    const SWord word = data_->getWordData(data_->currentWordIndex);
    const bool inBook = data_->newWords.CheckNewWord(word.word);
    show(removeWordButton_, inBook);
    show(addWordButton_, !inBook);
}

void XueScene::ChangeXueScene(float /*dt*/) {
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
    // The spelling is done: the next word, or the end of the list.
    const int volume = data_->isUpBook ? 1 : 0;
    const bool keepsBookmark = !reviewing_ && newWordBookFlag_ == 0;
    if (data_->XueWordNext()) {
        if (keepsBookmark) {
            data_->SaveXueUnitWord(volume, data_->currentUnitIndex, data_->currentWordIndex);
        }
        showWordCard();
        return;
    }
    if (keepsBookmark) {
        data_->SaveXueUnitWord(volume, data_->currentUnitIndex, 0);
    }
    stopHint();
    if (newWordBookFlag_ == 0) {
        HttpAddXueScore();
    } else {
        ShowMessageBoxOK(utf82gbk(kBookDone), kBlack);
    }
}

// --- dragging --------------------------------------------------------------------------------

bool XueScene::followFinger(Widget* sender, TouchEventType type,
                            std::vector<SSelectKaButtonData>& dragged,
                            const std::vector<SSelectKaButtonData>& records) {
    if (type == TouchEventType::Ended || type == TouchEventType::Canceled) {
        if (heldButton_ == sender) {
            heldButton_ = nullptr;
        }
        // The let-go moment counts as the last move, so the piece rests a moment first.
        for (SSelectKaButtonData& entry : dragged) {
            if (entry.button == sender) {
                entry.lastMove = NowMs();
            }
        }
        return type == TouchEventType::Ended;
    }
    engine::Node* parent = sender->getParent();
    if (!parent) {
        return false;
    }
    if (type == TouchEventType::Began) {
        heldButton_ = sender;
        grabOffset_ =
            sender->getPosition() - parent->convertToNodeSpace(sender->getTouchBeganPosition());
        return false;
    }
    if (type != TouchEventType::Moved) {
        return false;
    }
    const Vec2 offset = heldButton_ == sender ? grabOffset_ : Vec2();
    sender->setPosition(parent->convertToNodeSpace(sender->getTouchMovePosition()) + offset);
    const std::uint32_t now = NowMs();
    for (SSelectKaButtonData& entry : dragged) {
        if (entry.button == sender) {
            entry.lastMove = now;
            return false;
        }
    }
    for (const SSelectKaButtonData& record : records) {
        if (record.button == sender) {
            SSelectKaButtonData entry = record;
            entry.lastMove = now;
            dragged.push_back(entry);
            return false;
        }
    }
    return false;
}

void XueScene::SelectButtonEvent(Widget* sender, TouchEventType type) {
    dragOption(sender, type, 1);
}

void XueScene::SelectButton3Event(Widget* sender, TouchEventType type) {
    dragOption(sender, type, 2);
}

void XueScene::dragOption(Widget* sender, TouchEventType type, int screen) {
    auto* button = dynamic_cast<Button*>(sender);
    if (button && followFinger(sender, type, draggedOptions_, options_)) {
        dropOption(button, screen);
    }
}

void XueScene::dropOption(Button* button, int screenIndex) {
    Screen& screen = screens_[screenIndex];
    if (!screen.dropBox ||
        !button->getWorldBoundingBox().intersects(screen.dropBox->getWorldBoundingBox())) {
        return;  // it goes back home through UpdateMovedPos
    }
    button->setEnabled(false);
    const Vec2 boxWorld =
        screen.dropBox->getParent()->convertToWorldSpace(screen.dropBox->getPosition());
    button->setPosition(button->getParent()->convertToNodeSpace(boxWorld));

    const SWord word = data_->getWordData(data_->currentWordIndex);
    const std::string& expected = screenIndex == 1 ? word.meaning : word.word;
    auto entry =
        std::find_if(draggedOptions_.begin(), draggedOptions_.end(),
                     [button](const SSelectKaButtonData& e) { return e.button == button; });
    const bool correct = entry != draggedOptions_.end() && entry->text.size() == expected.size() &&
                         entry->text == expected;
    if (!correct) {
        setTextures(button, "select_false.png");
        playSound(numbered("select_false%d.mp3", engine::randomInt(1, 7)));
        data_->AddErrorWord(word);
        return;
    }
    draggedOptions_.erase(entry);
    setTextures(button, "select_true.png");
    scheduleOnce([this](float dt) { ChangeXueScene(dt); }, 2.0f, kChangeKey);
    playSound(numbered("select_true%d.mp3", engine::randomInt(1, 6)));
    for (Button* option : screen.optionButtons) {
        show(option, false);
    }
    button->setVisible(true);
    show(screen.petWin, true);
    celebrate(screen.root, button->getPosition());
}

void XueScene::SelectKaButtonEvent(Widget* sender, TouchEventType type) {
    auto* button = dynamic_cast<Button*>(sender);
    if (button && followFinger(sender, type, draggedCards_, cards_)) {
        dropCard(button);
    }
}

void XueScene::dropCard(Button* card) {
    const std::string text = card->getTitleText();
    const engine::Size size = card->getContentSize();
    // The card's hit area, as the exercise has always judged it: its own size, shifted right
    // by half of it.
    const engine::Rect hit =
        worldRect(*card, engine::Rect(size.width * 0.5f, 0, size.width, size.height));
    auto slot = std::find_if(slots_.begin(), slots_.end(), [&hit](const SSelectKaButtonData& s) {
        return s.button && hit.intersects(s.button->getWorldBoundingBox());
    });
    if (slot == slots_.end()) {
        return;  // cards dropped elsewhere stay where they were let go
    }
    setTextures(card, bySize("select_false_", text));
    const bool correct = !slot->filled && slot->text.find(text) != std::string::npos &&
                         slot->text.size() == text.size();
    if (correct) {
        slot->filled = true;
        card->setEnabled(false);
        draggedCards_.erase(
            std::remove_if(draggedCards_.begin(), draggedCards_.end(),
                           [card](const SSelectKaButtonData& e) { return e.button == card; }),
            draggedCards_.end());
        setTextures(card, bySize("select_true_", text));
        playSound("select_true.mp3");
    } else {
        playSound(numbered("select_false%d.mp3", engine::randomInt(1, 7)));
        data_->AddErrorWord(data_->getWordData(data_->currentWordIndex));
    }
    card->setPosition(card->getParent()->convertToNodeSpace(
        slot->button->getParent()->convertToWorldSpace(slot->button->getPosition())));
    if (correct) {
        celebrate(card->getParent(), card->getPosition());
        CheckXueScene4Win();
    }
}

void XueScene::CheckXueScene4Win() {
    for (const SSelectKaButtonData& card : cards_) {
        if (card.order > 0 && card.button && card.button->isEnabled()) {
            return;
        }
    }
    for (const SSelectKaButtonData& card : cards_) {
        if (!card.button) {
            continue;
        }
        card.button->setEnabled(false);
        if (card.order == 0) {
            card.button->setVisible(false);
        }
    }
    show(screens_[3].petWin, true);
    show(promptButton_, false);
    hintCountdown_ = 0;
    scheduleOnce([this](float dt) { ChangeXueScene(dt); }, 2.0f, kChangeKey);
    playSound(numbered("select_true%d.mp3", engine::randomInt(1, 6)));
}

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

bool XueScene::clicked(TouchEventType type) {
    if (!ended(type)) {
        return false;
    }
    data_->PlayButtonDownSound1();
    return true;
}

std::uint32_t XueScene::NowMs() {
    if (engine::Backend* backend = engine::Director::instance().getBackend()) {
        return static_cast<std::uint32_t>(static_cast<long long>(backend->now() * 1000.0));
    }
    return GetTickCount();
}

void XueScene::UpdateMovedPos(float /*dt*/) {
    const std::uint32_t now = NowMs();
    // Held pieces stay under the finger however long it rests.
    auto due = [this, now](const SSelectKaButtonData& e) {
        return e.button != heldButton_ && now - e.lastMove > kReturnAfterMs;
    };
    for (auto it = draggedCards_.begin(); it != draggedCards_.end();) {
        if (!due(*it)) {
            ++it;
            continue;
        }
        setTextures(it->button, bySize("select_", it->text));
        it->button->setEnabled(true);
        it->button->setPosition(it->homePosition);
        it = draggedCards_.erase(it);
    }
    for (auto it = draggedOptions_.begin(); it != draggedOptions_.end();) {
        if (!due(*it)) {
            ++it;
            continue;
        }
        it->button->setPosition(it->homePosition);
        it = draggedOptions_.erase(it);
    }
}

// --- hint --------------------------------------------------------------------------------------

void XueScene::UpdateTimingTime(float dt) {
    OffPromptTime(dt);
    if (hintCountdown_ >= 1 && promptButton_ && !promptButton_->isVisible()) {
        if (--hintCountdown_ == 0) {
            promptButton_->setVisible(true);
        }
    }
}

void XueScene::PromptButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clicked(type)) {
        return;
    }
    show(promptButton_, false);
    for (const SSelectKaButtonData& slot : slots_) {
        for (const SSelectKaButtonData& card : cards_) {
            if (card.order != slot.order || !card.button) {
                continue;
            }
            card.button->setPosition(slot.homePosition);
            setTextures(card.button, bySize("select_true_", card.text));
        }
    }
    // The answer is shown: nothing may spring back or be dragged off it any more.
    draggedCards_.clear();
    heldButton_ = nullptr;
    for (const SSelectKaButtonData& card : cards_) {
        if (card.button) {
            card.button->setEnabled(false);
        }
    }
    data_->AddErrorWord(data_->getWordData(data_->currentWordIndex));
    show(nextWordButton_, true);
}

void XueScene::NextWordButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clicked(type)) {
        return;
    }
    show(nextWordButton_, false);
    ChangeXueScene(0);
}

void XueScene::NextButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clicked(type)) {
        return;
    }
    show(memoryButton_, false);
    ChangeXueScene(0);
    engine::Settings& settings = engine::Settings::instance();
    if (settings.getBool(kTeachKey, true)) {
        ShowTeach();
        settings.setBool(kTeachKey, false);
    }
}

// --- word card buttons -----------------------------------------------------------------------

void XueScene::SondButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (ended(type)) {
        data_->playSoundEnglish(data_->getWordData(data_->currentWordIndex).word);
    }
}

void XueScene::GlSondButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (ended(type)) {
        data_->playSoundEnglishLiJu(data_->getWordData(data_->currentWordIndex).word);
    }
}

void XueScene::AddWordButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clicked(type)) {
        return;
    }
    data_->newWords.AddNewWord(data_->getWordData(data_->currentWordIndex).word);
    UpdateNewWord();
}

void XueScene::RemoveWordButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clicked(type)) {
        return;
    }
    data_->newWords.DeleteNewWord(data_->getWordData(data_->currentWordIndex).word);
    UpdateNewWord();
}

// --- the boxes -------------------------------------------------------------------------------

void XueScene::OffMessageBoxButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clicked(type)) {
        return;
    }
    CloseMessageBox();
}

void XueScene::OffTeachEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clicked(type)) {
        return;
    }
    CloseTeach();
}

void XueScene::RetXueButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clicked(type)) {
        return;
    }
    CloseMessageBoxRetXue();
    data_->SaveXueUnitWord(data_->isUpBook ? 1 : 0, data_->currentUnitIndex, 0);
    data_->setWordBookNum(0);
    showWordCard();
}

void XueScene::ContinueXueButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clicked(type)) {
        return;
    }
    CloseMessageBoxRetXue();
    data_->setWordBookNum(resumeIndex_);
    showWordCard();
}

void XueScene::OKMessageBoxOKButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clicked(type)) {
        return;
    }
    CloseMessageBoxOK();
    data_->setWordBookNum(0);
    showWordCard();
}

void XueScene::OffMessageBoxOKButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clicked(type)) {
        return;
    }
    CloseMessageBoxOK();
    leave();
}

// --- end of the list -------------------------------------------------------------------------

void XueScene::showResult(bool hasMessage, const std::string& utf8Message, int score) {
    ShowMessageBoxXueScene(data_->isLoggedIn, score, hasMessage, utf82gbk(utf8Message));
}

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
        values.scoreName = ScoreName(
            data_->bookNumber, data_->isUpBook ? data_->upCurriculumId : data_->downCurriculumId,
            data_->currentUnitIndex + 1);
        scoreRequest_->send(values);
        return;
    }
    showResult(false, "");
}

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
        default:
            showResult(true, kPointsFailed);
            return;
    }
}

// --- the unit result panel -------------------------------------------------------------------

void XueScene::ResErrorMessageBoxButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clicked(type)) {
        return;
    }
    if (data_->errorWords.empty()) {
        ShowMessageBox(utf82gbk(kNoWrongWords), kBlack);
        return;
    }
    CloseMessageBoxXueScene();
    data_->OpenErrorWord();
    reviewing_ = true;
    showWordCard();
}

void XueScene::ResUnitMessageBoxButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clicked(type)) {
        return;
    }
    CloseMessageBoxXueScene();
    reviewing_ = false;
    data_->OpenUnitXue(data_->currentUnitIndex);
    showWordCard();
}

void XueScene::NextUnitMessageBoxButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clicked(type)) {
        return;
    }
    reviewing_ = false;
    if (data_->OpenNextUnitXue() != 0) {
        ShowMessageBox(utf82gbk(kAllUnitsDone), kBlack);
        return;
    }
    CloseMessageBoxXueScene();
    showWordCard();
}

void XueScene::pushPlaceholder(const std::string& title) {
    data_->OpenUnitXue(data_->currentUnitIndex);
    engine::Director::instance().pushScene(PlaceholderScene::createScene(title));
}

void XueScene::TestUnitMessageBoxButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (clicked(type)) {
        pushPlaceholder("单词测试");
    }
}

void XueScene::HearingButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (clicked(type)) {
        pushPlaceholder("听力测试");
    }
}

void XueScene::DQQButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (clicked(type)) {
        pushPlaceholder("打气球");
    }
}

void XueScene::DDSButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (clicked(type)) {
        pushPlaceholder("打地鼠");
    }
}

void XueScene::OffMessageBoxXueSceneButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clicked(type)) {
        return;
    }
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
        director.popScene();
    }
    director.replaceScene(std::move(book));
}

void XueScene::ReturnButtonEvent(Widget* /*sender*/, TouchEventType type) {
    if (!clicked(type)) {
        return;
    }
    leave();
}

void XueScene::LoadKeyReturnEvent(int keyCode) {
    if (keyCode == engine::KeyCode::Back) {
        leave();
    }
}

void XueScene::playSound(const std::string& path) {
    if (!data_->effectsOn) {
        return;
    }
    engine::audio().stopAllEffects();
    engine::audio().playEffect(path, false, 1.0f, 0.0f, 1.0f);
}
