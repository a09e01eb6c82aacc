/*
 * Runs the parents' area: a panel with a row of tabs, where one page at a time shows a chart, the
 * wrong words, the export or the settings. init() loads the record into summary_ and builds the
 * tabs and avatars; after that showPage() sets page_, and buildPage() throws the old page node
 * away and builds a new one from summary_ and the stored settings. Choosing another child replaces
 * the whole scene, while areaEntry() outlives it, so that leave() can restore the child and the
 * place the parent came from.
 */
#include "scenes/parents/ParentsScene.h"

#include <algorithm>
#include <ctime>
#include <iterator>

#include "common/DisplayClass.h"
#include "data/ChildSafeMode.h"
#include "data/FamilySettings.h"
#include "data/LearningRecord.h"
#include "data/ProfileStore.h"
#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Events.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Label.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/DocumentsFolder.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ImageView.h"
#include "scenes/ClickOnRelease.h"
#include "scenes/SceneHolding.h"
#include "scenes/SessionTime.h"
#include "scenes/TouchTargets.h"
#include "scenes/home/LoginScene.h"
#include "scenes/parents/ChartView.h"
#include "scenes/parents/ProgressCharts.h"
#include "scenes/parents/ProgressExport.h"

namespace {

constexpr const char* kFont = "MSYH.ttf";
constexpr engine::Color4B kText{142, 55, 22, 255};
constexpr engine::Color4B kSoftText{141, 84, 19, 255};
constexpr engine::Color3B kTabText{142, 55, 22};
constexpr engine::Color3B kTabSelectedText{255, 255, 255};
// The captions' dark outline on orange: the outline brown would reach only 3.7:1 there.
constexpr engine::Color4B kTabSelectedOutline{74, 30, 10, 255};
// Indexed by the value of Page: tab i shows name i and opens static_cast<Page>(i), so the order
// here must stay that of the enum.
const char* const kTabNames[ParentsScene::kPageCount] = {
    "每日单词", "成绩", "学习时间", "单元星星", "易错单词", "导出记录", "设置"};

// A limit of 0 stands for no limit and gets words of its own; 30 becomes "30 分钟".
std::string limitText(int minutes) {
    return minutes == 0 ? "不限制" : std::to_string(minutes) + " 分钟";
}

// How the parent came into the area: the child in use then (0 when there is no list of
// children) and the scene left for it. Kept while the area shows one child after another.
struct AreaEntry {
    int child = 0;
    ParentsScene::Entry from = ParentsScene::Entry::Home;
};

// One entry for the whole program, made on first use. createScene() writes it, init() and leave()
// read it, and it has to live outside the scene because showChild() replaces the scene object.
AreaEntry& areaEntry() {
    static AreaEntry entry;
    return entry;
}

}  // namespace

const ScreenTable& ParentsScene::screenTable() {
    static const ScreenTable table(
        "ParentsScene", {{"ParentsScene.json",
                          1,
                          {"return_home_button", requiredAs<engine::ImageView>("parents_panel"),
                           "parents_title_image"}}});
    return table;
}

std::shared_ptr<engine::Scene> ParentsScene::createScene(Entry entry) {
    const ProfileStore& store = GetProfileStore();
    // The entry is set before create(), because init() already reads it to choose the first page.
    // A store that is not open gives child 0, which tells leave() that there is nobody to go back
    // to.
    areaEntry() = {store.isOpen() ? store.current() : 0, entry};
    return sceneHolding(create());
}

std::shared_ptr<ParentsScene> ParentsScene::create() {
    return engine::makeNode<ParentsScene>();
}

bool ParentsScene::init() {
    auto& director = engine::Director::instance();
    const engine::Size visible = director.getVisibleSize();
    if (!engine::LayerColor::init(engine::Color4B{255, 255, 255, 255}, visible.width,
                                  visible.height)) {
        return false;
    }
    // Set before anything is laid out: the panel's margin, the tabs, the avatars and the pages all
    // take their measures from it.
    phone_ = GetSQLData()->deviceClass == E_Display_Phone;
    CreatePrompt(this);
    if (!messageBoxesComplete() || !screens_.load(screenTable(), *this)) {
        return false;
    }
    auto* home = screens_.get(0, "return_home_button");
    growToTouchSize(*home);
    home->addTouchEventListener([this](engine::Widget* sender, engine::TouchEventType type) {
        ReturnHomeButtonEvent(sender, type);
    });
    // The panel sits low, under the row of tabs; its size is the picture's for the class.
    auto* panel = screens_.get<engine::ImageView>(0, "parents_panel");
    const engine::Size panelSize = panel->getContentSize();
    const engine::Vec2 origin = director.getVisibleOrigin();
    // The margin of 12 or 20 is the space below the panel; half its height is added because the
    // position is that of the panel's middle. The tabs and contentOrigin() work from this
    // position, so it must be set before they are built.
    panel->setPosition(origin.x + visible.width / 2,
                       origin.y + (phone_ ? 12.0f : 20.0f) + panelSize.height / 2);

    engine::KeyboardListener keys;
    keys.onKeyReleased = [this](int key) { LoadKeyReturnEvent(key); };
    director.getEventDispatcher().addKeyboardListener(this, keys);

    folder_ = engine::documentsFolder();
    if (folder_.empty()) {
        // The same path is put together again in exportRecord(), which creates the folder only
        // when the two strings are equal. Change both together, and the folder button's copy in
        // buildExport() too.
        folder_ = engine::FileUtils::instance().writablePath() + "export";
    }
    // The order matters from here: showPage() draws from summary_, which loadRecord() fills, and
    // marks a tab in tabs_, which buildTabs() fills.
    loadRecord();
    buildTabs();
    buildChildren();
    // A parent who comes because the time is up lands on the settings, where the daily limit can
    // be changed; otherwise the words chart comes first.
    showPage(areaEntry().from == Entry::TimeUp ? Page::Settings : Page::Words);
    return true;
}

void ParentsScene::onEnter() {
    engine::LayerColor::onEnter();
    // Opening and closing are reported in pairs from onEnter() and onExit(), so a new place that
    // shows or hides the scene needs no call of its own.
    SessionTime::instance().parentsAreaOpened();
}

void ParentsScene::onExit() {
    SessionTime::instance().parentsAreaClosed();
    engine::LayerColor::onExit();
}

// Takes the current child's name for the export and adds the avatars for changing the child. The
// name is taken before the count is checked, so a single child still gets it, though no avatars
// appear.
void ParentsScene::buildChildren() {
    const ProfileStore& store = GetProfileStore();
    if (!store.isOpen()) {
        return;
    }
    if (const auto child = store.find(store.current())) {
        childName_ = child->name;
    }
    const std::vector<SProfile> children = store.profiles();
    if (children.size() < 2) {
        return;
    }
    // One avatar a child, right of the title, from the window's right edge inwards; the child
    // shown is whole, the others a little smaller.
    auto* title = screens_.get(0, "parents_title_image");
    const engine::Vec2 origin = engine::Director::instance().getVisibleOrigin();
    const engine::Size visible = engine::Director::instance().getVisibleSize();
    const float size = phone_ ? 136.0f : 112.0f;
    const float gap = phone_ ? 14.0f : 18.0f;
    // The x is the middle of an avatar. On a phone the first sits 14 + 68 = 82 from the window's
    // right edge and the next 150 further left.
    float x = origin.x + visible.width - gap - size / 2;
    // Placing runs from right to left, so the list is walked backwards and reads in its own order
    // from left to right. An avatar whose picture fails is skipped before x moves and leaves no
    // gap.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const std::string picture = "profile_avatar_" + std::to_string(it->avatar) + ".png";
        auto button = engine::Button::create(picture, picture, picture);
        if (!button) {
            continue;
        }
        const bool shown = it->id == store.current();
        const engine::Size picSize = button->getContentSize();
        // Scales the picture to the wanted width: on a phone one 272 wide gets 0.5, or 0.4 for a
        // child not shown. The step to the next avatar stays the full size in both cases.
        const float fit = picSize.width > 0 ? size / picSize.width : 1.0f;
        button->setScale(shown ? fit : fit * 0.8f);
        button->setName("parents_child_" + std::to_string(it->id));
        button->setPosition(x, title->getPositionY());
        // The id is copied for the handler, since the iterator points into the local list, which
        // is gone when a press comes.
        const int id = it->id;
        button->addTouchEventListener([this, id](engine::Widget*, engine::TouchEventType type) {
            if (clickOnRelease(type)) {
                showChild(id);
            }
        });
        childButtons_.emplace_back(id, button.get());
        addChild(button, 3);
        x -= size + gap;
    }
}

// Switches the store to the child and opens a fresh area for it. Returns false and leaves the
// scene as it is when the store is closed, the child is unknown or the switch fails. The child
// already shown skips the switch but still gets a newly loaded area.
bool ParentsScene::showChild(int profileId) {
    ProfileStore& store = GetProfileStore();
    if (!store.isOpen() || !store.find(profileId)) {
        return false;
    }
    if (profileId != store.current() && !store.use(profileId)) {
        return false;
    }
    // The parent stays on the page they were looking at.
    auto area = create();
    // The switch has to come before create(), because init() takes the name and the marked avatar
    // from the store's current child. create() is used instead of createScene() so that
    // areaEntry() keeps the child the parent came in with. This second showPage() replaces the
    // page that init() chose.
    area->showPage(page_);
    engine::Director::instance().replaceScene(sceneHolding(area));
    return true;
}

// Null for a child without an avatar on screen, which includes every child when there are fewer
// than two.
engine::Button* ParentsScene::childButton(int profileId) const {
    for (const auto& [id, button] : childButtons_) {
        if (id == profileId) {
            return button;
        }
    }
    return nullptr;
}

void ParentsScene::leave() {
    ProfileStore& store = GetProfileStore();
    const AreaEntry entry = areaEntry();
    // Goes back to the child in use at entry, but only if the parent has changed it. A failed
    // switch is logged and does not keep the parent in the area.
    if (store.isOpen() && entry.child != 0 && entry.child != store.current() &&
        !store.use(entry.child)) {
        engine::log("the parents' area could not go back to the child it was entered with");
    }
    auto& director = engine::Director::instance();
    // After time-up the area may lie on top of the interrupted scene, and popping returns to it.
    // With no scene beneath there is nothing to return to, so the login scene takes over as for
    // the other entry.
    if (entry.from == Entry::TimeUp && director.getSceneCount() > 1) {
        director.popScene();
        return;
    }
    director.replaceScene(LoginScene::createScene());
}

// Reads the record into summary_ as of now, then adds the stars of the current book's units.
// Load() assigns a whole new summary, so the units have to be appended after it.
void ParentsScene::loadRecord() {
    const LearningRecord& record = *GetLearningRecord();
    summary_ = ProgressSummary::Load(record, static_cast<long long>(std::time(nullptr)));
    SQLData* data = GetSQLData();
    FamilySettings family;
    // Up units come first, then down units, each counted from 0: two up and three down give up 0,
    // up 1, down 0, down 1, down 2.
    for (const bool up : {true, false}) {
        const int count = up ? data->upUnitCount : data->downUnitCount;
        for (int i = 0; i < count; ++i) {
            summary_.units.push_back({up, i, family.unitStars(data->bookKey, up, i)});
        }
    }
}

// The room inside the panel after the inset on both sides: off the phone, a panel of 1880 by 1040
// leaves 1800 by 960. The insets must match those in contentOrigin(), or the page sits off centre.
engine::Size ParentsScene::contentSize() const {
    const engine::Size panel = screens_.get(0, "parents_panel")->getContentSize();
    const float inset = phone_ ? 34.0f : 40.0f;
    return {panel.width - 2 * inset, panel.height - 2 * inset};
}

engine::Vec2 ParentsScene::contentOrigin() const {
    auto* panel = screens_.get(0, "parents_panel");
    const engine::Size size = panel->getContentSize();
    const float inset = phone_ ? 34.0f : 40.0f;
    // The panel's position is its middle, so half its size leads to the bottom left corner and the
    // inset from there to the page's origin.
    return {panel->getPositionX() - size.width / 2 + inset,
            panel->getPositionY() - size.height / 2 + inset};
}

void ParentsScene::buildTabs() {
    auto* panel = screens_.get(0, "parents_panel");
    const float top = panel->getPositionY() + panel->getContentSize().height / 2;
    // This image is made only to measure the tab picture, whose size differs from the button row's
    // need to know it before any button exists.
    const engine::Size tab = engine::ImageView::create("parents_tab.png")->getContentSize();
    const float gap = phone_ ? 12.0f : 16.0f;
    // There is one gap fewer than tabs. Seven tabs 200 wide with gaps of 16 make a row of 1496, so
    // the first tab's middle lies 748 - 100 = 648 left of the panel's middle.
    const float row = tab.width * kPageCount + gap * (kPageCount - 1);
    const float left = panel->getPositionX() - row / 2 + tab.width / 2;
    for (int i = 0; i < kPageCount; ++i) {
        auto button = engine::Button::create("parents_tab.png");
        button->setName("parents_tab_" + std::to_string(i));
        button->setPosition(left + static_cast<float>(i) * (tab.width + gap),
                            top + gap + tab.height / 2);
        button->setTitleFontName(kFont);
        button->setTitleFontSize(phone_ ? 42 : 44);
        button->setTitleText(kTabNames[i]);
        button->addTouchEventListener([this, i](engine::Widget*, engine::TouchEventType type) {
            if (clickOnRelease(type)) {
                showPage(static_cast<Page>(i));
            }
        });
        tabs_.push_back(button.get());
        addChild(button, 3);
    }
}

// Goes through all the tabs, not just the new one, because the tab chosen before must also lose
// its picture, white title and outline. Needs tabs_ to be filled.
void ParentsScene::markTab() {
    for (int i = 0; i < kPageCount; ++i) {
        const bool selected = i == static_cast<int>(page_);
        tabs_[static_cast<std::size_t>(i)]->loadTextureNormal(selected ? "parents_tab_selected.png"
                                                                       : "parents_tab.png");
        engine::Button* tab = tabs_[static_cast<std::size_t>(i)];
        tab->setTitleColor(selected ? kTabSelectedText : kTabText);
        // White on the orange of the chosen tab reads only with the dark outline of the captions.
        if (selected) {
            tab->getTitleRenderer()->enableOutline(kTabSelectedOutline, 4);
        } else {
            tab->getTitleRenderer()->disableOutline();
        }
    }
}

void ParentsScene::showPage(Page page) {
    // Set first, since both calls below read page_.
    page_ = page;
    markTab();
    buildPage();
}

// Shows another summary on the current page without touching the tabs. The exported pictures
// follow it too, but the exported rows still come from the learning record.
void ParentsScene::showSummary(ProgressSummary summary) {
    summary_ = std::move(summary);
    buildPage();
}

void ParentsScene::buildPage() {
    if (pageNode_) {
        pageNode_->removeFromParent();
    }
    auto node = engine::Node::create();
    node->setName("parents_page");
    node->setPosition(contentOrigin());
    pageNode_ = node.get();
    // Both pointed into the page just removed. Null tells setExportFolder(), exportFolder() and
    // exportRecord() that the export page is not showing; buildExport() sets them again.
    folderBox_ = nullptr;
    exportLabel_ = nullptr;
    addChild(node, 4);
    const engine::Size size = contentSize();
    switch (page_) {
        case Page::Words:
            buildChart(ProgressCharts::WordsPerDay(summary_, size));
            break;
        case Page::Scores:
            buildChart(ProgressCharts::Scores(summary_, size));
            break;
        case Page::Minutes:
            buildChart(ProgressCharts::MinutesPerDay(summary_, size));
            break;
        case Page::Units:
            buildChart(ProgressCharts::UnitStars(summary_, size));
            break;
        case Page::WrongWords:
            buildWrongWords();
            break;
        case Page::Export:
            buildExport();
            break;
        case Page::Settings:
            buildSettings();
            break;
    }
}

// The drawing was laid out for contentSize(), so the view fills the page from its origin without
// scaling.
void ParentsScene::buildChart(const ChartDrawing& drawing) {
    auto view = ChartView::create(drawing);
    view->setName("parents_chart");
    pageNode_->addChild(view);
}

// Shows the wrong words as a chart with a real button on each tile. The tile size is measured from
// the button's picture, so the layout leaves exactly the room the buttons take.
void ParentsScene::buildWrongWords() {
    const engine::Size tile =
        engine::ImageView::create("parents_word_button.png")->getContentSize();
    const ChartDrawing drawing = ProgressCharts::WrongWords(summary_, contentSize(), tile);
    auto view = ChartView::create(drawing);
    view->setName("parents_chart");
    engine::Node* raw = view.get();
    pageNode_->addChild(view);
    for (std::size_t i = 0; i < drawing.hotspots.size(); ++i) {
        const engine::Rect& spot = drawing.hotspots[i];
        // Hotspot i belongs to wrong word i, so the chart must keep the order of
        // summary_.wrongWords and give no more hotspots than words. The word is copied into the
        // handler, which then does not depend on summary_.
        const std::string word = summary_.wrongWords[i].word;
        auto button =
            engine::Button::create("parents_word_button.png", "parents_word_button_down.png");
        button->setName("parents_word_" + std::to_string(i));
        button->setPosition(spot.midX(), spot.midY());
        button->addTouchEventListener([word](engine::Widget*, engine::TouchEventType type) {
            if (type == engine::TouchEventType::Ended) {
                GetSQLData()->playSoundEnglish(word);
            }
        });
        // The button goes into the view, not the page, so that its layer lies between the shapes
        // and the captions and the texts stay readable over it.
        raw->addChild(button, ChartView::kButtonsZ);
    }
}

// Makes a button that runs press on release. The parent node holds it; the returned pointer is for
// further styling and is good only while the page stands.
engine::Button* ParentsScene::addButton(engine::Node& parent, const std::string& name,
                                        const std::string& picture, engine::Vec2 at,
                                        std::function<void()> press) {
    // The last four characters are taken for the extension: "gate_key.png" leads to
    // "gate_key_down.png". That picture is passed on only if the file exists.
    const std::string pressed = picture.substr(0, picture.size() - 4) + "_down.png";
    auto button = engine::Button::create(
        picture, engine::FileUtils::instance().isFileExist(pressed) ? pressed : std::string{});
    button->setName(name);
    button->setPosition(at);
    growToTouchSize(*button);
    button->addTouchEventListener(
        [press = std::move(press)](engine::Widget*, engine::TouchEventType type) {
            if (clickOnRelease(type)) {
                press();
            }
        });
    engine::Button* raw = button.get();
    parent.addChild(button, 1);
    return raw;
}

// The anchor says which point of the text lies on at: {0, 0.5f} starts it there, {0.5f, 0.5f}
// centres it. As with addButton(), the parent holds the node.
engine::Label* ParentsScene::addText(engine::Node& parent, const std::string& text, float size,
                                     engine::Vec2 at, engine::Vec2 anchor) {
    auto label = engine::Label::createWithTTF(text, kFont, size);
    label->setTextColor(kText);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    engine::Label* raw = label.get();
    parent.addChild(label, 1);
    return raw;
}

void ParentsScene::buildExport() {
    const engine::Size size = contentSize();
    engine::Node& page = *pageNode_;
    const float left = size.width * 0.04f;
    addText(page, "把学习记录（CSV表格）和图片（PNG）保存到文件夹", phone_ ? 44 : 50,
            {left, size.height * 0.88f}, {0, 0.5f});
    addText(page, "保存到文件夹：", phone_ ? 38 : 40, {left, size.height * 0.72f}, {0, 0.5f});

    const engine::Size boxSize(size.width * 0.62f, phone_ ? 130.0f : 110.0f);
    auto box = engine::EditBox::create(boxSize, "textfield_bg.png");
    box->setName("parents_folder_box");
    box->setAnchorPoint({0, 0.5f});
    box->setPosition(left, size.height * 0.56f);
    box->setFont(kFont, phone_ ? 38 : 40);
    box->setFontColor(engine::Color4B{255, 255, 255, 255});
    box->setMaxLength(0);
    // The box starts from folder_, so a folder set or exported to earlier is there again when the
    // page is rebuilt.
    box->setText(folder_);
    folderBox_ = box.get();
    page.addChild(box, 1);
    addButton(page, "parents_folder_button", "parents_folder_button.png",
              {left + boxSize.width + size.width * 0.17f, size.height * 0.56f}, [this] {
                  const std::string folder = engine::documentsFolder();
                  // Falls back as init() does, and goes through setExportFolder() so that the box
                  // and folder_ change together.
                  setExportFolder(folder.empty()
                                      ? engine::FileUtils::instance().writablePath() + "export"
                                      : folder);
              });
    addButton(page, "parents_export_button", "parents_export_button.png",
              {size.width / 2, size.height * 0.34f}, [this] { exportRecord(); });
    // The message is a member, so the result of the last export is still shown when the parent
    // returns to this page.
    exportLabel_ = addText(page, exportMessage_, phone_ ? 36 : 40,
                           {size.width / 2, size.height * 0.14f}, {0.5f, 0.5f});
    exportLabel_->setName("parents_export_message");
    exportLabel_->setDimensions(size.width * 0.92f, 0);
    exportLabel_->setAlignment(engine::TextHAlignment::Center);
}

void ParentsScene::buildSettings() {
    const engine::Size size = contentSize();
    engine::Node& page = *pageNode_;
    const float left = size.width * 0.05f;
    const float switchX = size.width * 0.82f;
    const float font = phone_ ? 42 : 48;
    const float note = phone_ ? 32 : 34;
    // Each row carries plain functions that read and write its setting, so another switch needs
    // only another entry, as long as the height has room for it.
    struct Row {
        const char* name;
        const char* title;
        const char* explanation;
        bool (*on)();
        void (*set)(bool);
    };
    const Row rows[] = {
        {"parents_childsafe", "儿童安全模式", "不显示广告，不下载其他应用，分享前先请家长验证",
         [] { return ChildSafeMode::isOn(); }, [](bool on) { ChildSafeMode::set(on); }},
        {"parents_untimed", "不计时模式", "测试和游戏不限时，时钟只正着数",
         [] { return FamilySettings().untimed(); },
         [](bool on) { FamilySettings().setUntimed(on); }},
    };
    float y = size.height * 0.82f;
    // The rows sit at 0.82 and 0.55 of the height, and the loop leaves y at 0.28 for the daily
    // limit.
    const float step = size.height * 0.27f;
    for (const Row& row : rows) {
        addText(page, row.title, font, {left, y + note * 0.8f}, {0, 0.5f});
        engine::Label* explanation =
            addText(page, row.explanation, note, {left, y - note * 0.9f}, {0, 0.5f});
        explanation->setTextColor(kSoftText);
        const bool on = row.on();
        // The handler sets the opposite of the state that was drawn; rebuilding the page then
        // shows the other picture.
        addButton(page, row.name, on ? "parents_switch_on.png" : "parents_switch_off.png",
                  {switchX, y}, [this, set = row.set, on] {
                      set(!on);
                      buildPage();
                  });
        y -= step;
    }
    // The daily limit: one step down or up through the offered limits.
    FamilySettings family;
    const int current = family.dailyLimitMinutes();
    addText(page, "每天学习时间", font, {left, y + note * 0.8f}, {0, 0.5f});
    engine::Label* explanation = addText(page, "到时间后，在下一次停下来的时候温和地结束", note,
                                         {left, y - note * 0.9f}, {0, 0.5f});
    explanation->setTextColor(kSoftText);
    const int* begin = std::begin(kLimits);
    const int* end = std::end(kLimits);
    const int* found = std::find(begin, end, current);
    // A stored limit that is not in kLimits counts as the first entry, though its own number is
    // still displayed. The plus key then goes to kLimits[1].
    const int index = found == end ? 0 : static_cast<int>(found - begin);
    const float keyStep = phone_ ? 300.0f : 330.0f;
    // The lambda is copied into both key handlers, since this local one ends with the method.
    auto stepTo = [this](int i) {
        FamilySettings().setDailyLimitMinutes(kLimits[i]);
        buildPage();
    };
    const int last = static_cast<int>(std::size(kLimits)) - 1;
    // The handlers clamp the index themselves, because setBright() below is only about the look:
    // at either end a press sets the same entry again instead of reading outside kLimits.
    engine::Button* less =
        addButton(page, "parents_limit_less", "gate_key.png", {switchX - keyStep, y},
                  [stepTo, index] { stepTo(std::max(index - 1, 0)); });
    engine::Button* more =
        addButton(page, "parents_limit_more", "gate_key.png", {switchX + keyStep * 0.55f, y},
                  [stepTo, index, last] { stepTo(std::min(index + 1, last)); });
    for (auto [key, sign] : {std::pair{less, "−"}, std::pair{more, "+"}}) {
        key->setTitleFontName(kFont);
        key->setTitleFontSize(90);
        key->setTitleColor(kTabText);
        key->setTitleText(sign);
    }
    less->setBright(index > 0);
    more->setBright(index < last);
    // Lies near the middle between the keys: with a step of 330 they are at -330 and +181.5 from
    // switchX, and the value is at -72.6.
    engine::Label* value =
        addText(page, limitText(current), font, {switchX - keyStep * 0.22f, y}, {0.5f, 0.5f});
    value->setName("parents_limit_value");
}

// Works on any page: without the box the folder is remembered and appears when the export page is
// built.
void ParentsScene::setExportFolder(const std::string& folder) {
    folder_ = folder;
    if (folderBox_) {
        folderBox_->setText(folder);
    }
}

// The box wins while it exists, because the parent may have typed in it and folder_ does not
// follow the typing.
std::string ParentsScene::exportFolder() const {
    return folderBox_ ? folderBox_->getText() : folder_;
}

// Lays the five charts out anew at the file size, so the export does not depend on the page or
// device showing. The wrong words get a fixed tile of 330 by 160, as no button picture is
// involved.
std::vector<std::pair<std::string, ChartDrawing>> ParentsScene::exportPictures() const {
    const engine::Size file(ProgressCharts::kFileWidth, ProgressCharts::kFileHeight);
    return {
        {"每日单词", ProgressCharts::WordsPerDay(summary_, file)},
        {"成绩", ProgressCharts::Scores(summary_, file)},
        {"学习时间", ProgressCharts::MinutesPerDay(summary_, file)},
        {"单元星星", ProgressCharts::UnitStars(summary_, file)},
        {"易错单词", ProgressCharts::WrongWords(summary_, file, {330, 160})},
    };
}

void ParentsScene::exportRecord() {
    // Keeps what was typed, so that a rebuilt page shows the folder last exported to.
    folder_ = exportFolder();
    // The default folder is the program's own: it is made when first used.
    if (folder_ == engine::FileUtils::instance().writablePath() + "export") {
        engine::FileUtils::instance().createDirectories(folder_);
    }
    // Writes all rows of the record along with the pictures. The result's message is kept first
    // and then shown if the export page is up, so a call from elsewhere still leaves it for later.
    const ProgressExport::Result result = ProgressExport::Write(
        folder_, childName_, ProgressSummary::Rows(*GetLearningRecord()), exportPictures());
    exportMessage_ = result.message;
    if (exportLabel_) {
        exportLabel_->setString(exportMessage_);
    }
}

void ParentsScene::ReturnHomeButtonEvent(engine::Widget* /*sender*/, engine::TouchEventType type) {
    if (!clickOnRelease(type)) {
        return;
    }
    leave();
}

void ParentsScene::LoadKeyReturnEvent(int key) {
    if (key != engine::KeyCode::Back) {
        return;
    }
    // A key press does not pass through clickOnRelease(), so the sound is played here before
    // leaving.
    GetSQLData()->PlayButtonDownSound1();
    leave();
}
