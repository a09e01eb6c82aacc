/*
 * Drives the unit map on a simulated stage: taps, swipes and the back key go in, and simulated
 * time is stepped by hand, so waits cost no real time. The tests prepare the shared word data
 * through GetSQLData() and then open the map, because the delayed build reads unit counts, chosen
 * volume and stored page from there. What the map did is read back from named nodes, from that
 * same data, from the scene count and from the recorded sounds. Time must be advanced after
 * opening, after a volume switch and after a scene change before the result can be checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Label.h"
#include "engine/io/FileUtils.h"
#include "engine/io/RecordingAudioPlayer.h"
#include "engine/io/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"
#include "scenes/home/LoginScene.h"
#include "scenes/learn/CheckPointScene.h"
#include "scenes/learn/UnitMap.h"
#include "scenes/learn/XueScene.h"
#include "support/SceneStage.h"

namespace {

// Looks only at the scene's direct children and returns the first one that is a T or derives from
// it, so a TestMap is found as a UnitMap. A null scene or no match gives nullptr, which the tests
// also use to show that a layer has gone. The pointer does not own the layer and is useful only
// while its scene lives.
template <class T>
T* layerOf(engine::Scene* scene) {
    if (!scene) {
        return nullptr;
    }
    for (const auto& child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<T*>(child.get())) {
            return layer;
        }
    }
    return nullptr;
}

UnitMap* runningMap(const SceneStage& stage) {
    return layerOf<UnitMap>(stage.runningScene());
}

// Opens the learning map and lets its first build (1 s after opening) happen.
UnitMap* openMap(SceneStage& stage) {
    // A test that has to see the state before the first build runs the scene itself, since this
    // helper returns with the build already done.
    stage.run(CheckPointScene::createScene());
    stage.advance(1.1);
    return runningMap(stage);
}

// The book's volumes fit one page each; a ninth down unit (a copy of the first) gives the
// map a second page to turn to.
void addNinthDownUnit(SQLData* data) {
    // With the book's eight units this runs once; with nine or more it does nothing. There must be
    // at least one unit to copy, as front() needs a non-empty list.
    while (data->downUnits.size() < 9) {
        data->downUnits.push_back(data->downUnits.front());
    }
    // The count is a field of its own and does not follow the list. The map takes its number of
    // cards from the count, so both have to be raised together.
    data->downUnitCount = 9;
}

// Counts by name prefix, since a page may hold labels and word counts beside its buttons. Calling
// rfind with position 0 can match only at the start of the name, which makes it a starts-with
// test.
int unitButtonsOn(engine::Layout* page) {
    int count = 0;
    for (const auto& child : page->getChildren()) {
        if (child->getName().rfind("unit_button_", 0) == 0) {
            ++count;
        }
    }
    return count;
}

// A missing node gives a text that names it, so a comparison fails with a readable message instead
// of dereferencing null.
std::string textOf(const SceneStage& stage, const std::string& name) {
    auto* text = stage.findAs<engine::Text>(name);
    return text ? text->getString() : "<missing " + name + ">";
}

// Counts the clicks recorded so far, not those of one action. Callers take the number before a tap
// and compare the difference.
int clicks() {
    auto* audio = engine::recordingAudioPlayer();
    if (!audio) {
        return 0;
    }
    auto paths = audio->paths(engine::AudioEventKind::PlayEffect);
    return static_cast<int>(std::count(paths.begin(), paths.end(), "button_sound.wav"));
}

// A unit map of the family with its own name and targets, to see what the family decides.
struct TestMap : UnitMap {
    // Static because its result is an argument of the base constructor, which runs before any
    // TestMap object is ready for use.
    static UnitMapFamily testFamily() {
        UnitMapFamily family;
        // The name becomes the second part of the page key, giving "down-TestFamilyMap" for the
        // down book.
        family.name = "TestFamilyMap";
        family.returnScene = [] {
            auto scene = engine::Scene::create();
            scene->setName("test_return_scene");
            return scene;
        };
        family.unitScene = [] {
            auto scene = engine::Scene::create();
            scene->setName("test_unit_scene");
            return scene;
        };
        // Push leaves the map waiting under the unit scene, so the scene count becomes 2. The
        // CheckPointScene map is replaced instead and the count stays 1.
        family.unitOpening = UnitMapFamily::Opening::Push;
        family.returnButtonImage = "return_button.png";
        return family;
    }
    TestMap() : UnitMap(testFamily()) {}
};

// make_shared only runs the constructor, so init() has to be called by hand before the map joins
// the scene. The check is an EXPECT because an ASSERT cannot be used in a function that returns a
// value.
std::shared_ptr<engine::Scene> testMapScene() {
    auto scene = engine::Scene::create();
    auto map = std::make_shared<TestMap>();
    EXPECT_TRUE(map->init());
    scene->addChild(map);
    return scene;
}

}  // namespace

// A number of units with the layout it must give. For example, 17 units fill two pages of eight
// and leave one button on a third.
struct PagingCase {
    int units;
    int pages;
    int buttonsOnLastPage;
};

class CheckPointPagingTest : public ::testing::TestWithParam<PagingCase> {};

TEST_P(CheckPointPagingTest, UnitsGoEightToAPageWithOneDotPerPage) {
    const PagingCase c = GetParam();
    SceneStage stage;
    // Set before the map opens, because the build reads it. Only the count changes and the word
    // lists stay as they are; the up book is the one a new stage shows.
    GetSQLData()->upUnitCount = c.units;
    UnitMap* map = openMap(stage);
    ASSERT_NE(map, nullptr);

    EXPECT_EQ(map->getPageCount(), c.pages);
    ASSERT_EQ(map->getPageView()->getPages().size(), static_cast<std::size_t>(c.pages));
    EXPECT_EQ(map->getPointImages().size(), static_cast<std::size_t>(c.pages));
    // With no units there is no page and no dot, so the selected dot is -1. The early return also
    // keeps pages.back() and the first dot from being read out of empty lists.
    if (c.pages == 0) {
        EXPECT_EQ(map->getSelectedPoint(), -1);
        EXPECT_EQ(stage.find("unit_button_1"), nullptr);
        return;
    }
    auto pages = map->getPageView()->getPages();
    // Every page but the last must be full. With a single page the loop body does not run and only
    // the check of the last page counts.
    for (std::size_t p = 0; p + 1 < pages.size(); ++p) {
        EXPECT_EQ(unitButtonsOn(pages[p]), 8) << "page " << p;
    }
    EXPECT_EQ(unitButtonsOn(pages.back()), c.buttonsOnLastPage);
    EXPECT_EQ(map->getSelectedPoint(), 0);
    EXPECT_EQ(map->getPointImages()[0]->getTextureFile(), "CheckPointSelect.png");
    for (std::size_t p = 1; p < map->getPointImages().size(); ++p) {
        EXPECT_EQ(map->getPointImages()[p]->getTextureFile(), "CheckPointNoSelect.png");
    }
}

INSTANTIATE_TEST_SUITE_P(UnitCounts, CheckPointPagingTest,
                         ::testing::Values(PagingCase{0, 0, 0}, PagingCase{6, 1, 6},
                                           PagingCase{8, 1, 8}, PagingCase{9, 2, 1},
                                           PagingCase{16, 2, 8}, PagingCase{17, 3, 1},
                                           PagingCase{48, 6, 8},
                                           // Pages start only at units 0 to 40: the map
                                           // stops at 48 units instead of stacking more.
                                           PagingCase{53, 6, 8}));

TEST(CheckPointSceneTest, LabelsCountsAndPlacesFollowTheUnit) {
    SceneStage stage;
    SQLData* data = GetSQLData();
    data->setUpDownData(false);
    // Two more than the book has words for, so units 9 and 10 show what a card looks like without
    // data. Ten also checks the padding of the label: 9 becomes "09" and 10 stays as it is.
    data->downUnitCount = 10;
    UnitMap* map = openMap(stage);
    ASSERT_NE(map, nullptr);
    ASSERT_FALSE(map->isShownUpBook());

    EXPECT_EQ(textOf(stage, "unit_label_1"), "UNIT:01");
    EXPECT_EQ(textOf(stage, "unit_label_9"), "UNIT:09");
    EXPECT_EQ(textOf(stage, "unit_label_10"), "UNIT:10");
    // Node names count units from 1 while the data counts from 0, hence the i + 1.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(textOf(stage, "unit_word_num_" + std::to_string(i + 1)),
                  std::to_string(data->getBookDownUnitWordNum(i)) + "词")
            << "unit " << i + 1;
    }
    // The loop above takes its expected value from the data, so this line pins one result as a
    // literal.
    EXPECT_EQ(textOf(stage, "unit_word_num_10"), "0词") << "the book has 8 units of words";

    // Unit 6 is the second card of the lower row.
    const float cx = 1024;
    const float cy = 768;
    engine::Node* first = stage.find("unit_button_1");
    engine::Node* sixth = stage.find("unit_button_6");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(sixth, nullptr);
    // Places are factors of half the view's width and height, and y grows upwards. The first card
    // stands at 0.33 * 1024 = 337.92 and 1.32 * 768 = 1013.76.
    EXPECT_FLOAT_EQ(first->getPositionX(), 0.33f * cx);
    EXPECT_FLOAT_EQ(first->getPositionY(), 1.32f * cy);
    // A page has two rows of four cards. Unit 6 has index 5, which is row 1, column 1, so it
    // stands one column step of 0.45 to the right of the first card.
    EXPECT_FLOAT_EQ(sixth->getPositionX(), (0.33f + 0.45f) * cx);
    EXPECT_FLOAT_EQ(sixth->getPositionY(), 0.63f * cy);
    EXPECT_FLOAT_EQ(stage.find("unit_label_6")->getPositionX(), sixth->getPositionX());
    EXPECT_FLOAT_EQ(stage.find("unit_label_6")->getPositionY(), 0.71f * cy);
    EXPECT_FLOAT_EQ(stage.find("unit_word_num_6")->getPositionX(), (0.49f + 0.45f) * cx);
    EXPECT_FLOAT_EQ(stage.find("unit_word_num_6")->getPositionY(), 0.4f * cy);
    EXPECT_FLOAT_EQ(stage.find("unit_word_num_1")->getPositionY(), 1.087f * cy);

    // Each unit's theme from the word file stands under its label; a unit the book does
    // not have has none.
    EXPECT_EQ(textOf(stage, "unit_title_1"), "My Family");
    EXPECT_EQ(textOf(stage, "unit_title_8"), "At Home");
    EXPECT_EQ(stage.find("unit_title_9"), nullptr);
    ASSERT_NE(stage.find("unit_title_6"), nullptr);
    EXPECT_FLOAT_EQ(stage.find("unit_title_6")->getPositionX(), (0.33f + 0.45f) * cx);
    // Only the order is pinned here: the title must lie below the card's middle, wherever exactly
    // it is placed.
    EXPECT_LT(stage.find("unit_title_6")->getPositionY(), 0.63f * cy);
}

// A screen size with the label size and the height of the word count expected on it. countFy is a
// factor of half the visible height: 1.025 on a 1080 high screen gives 553.5.
struct DeviceCase {
    int width;
    int height;
    float labelSize;
    float countFy;
};

class CheckPointDeviceTest : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(CheckPointDeviceTest, LabelSizeAndPlaceFollowTheDeviceClass) {
    const DeviceCase c = GetParam();
    // The screen size goes into the stage before the map is opened, since the map lays itself out
    // for the device it finds while building.
    SceneStage stage(c.width, c.height);
    openMap(stage);
    auto* label = stage.findAs<engine::Text>("unit_label_1");
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->getFontSize(), c.labelSize);
    const engine::Size visible = engine::Director::instance().getVisibleSize();
    // Centred on its card, as the card's plaque is.
    EXPECT_FLOAT_EQ(label->getPositionX(), stage.find("unit_button_1")->getPositionX());
    EXPECT_FLOAT_EQ(stage.find("unit_word_num_1")->getPositionY(),
                    c.countFy * visible.height * 0.5f);
}

// The cards' pictures have clear margins that reach into the next row on the phone: only
// the drawn card takes a touch, so a tap in the gap opens nothing and a tap on the upper
// card's lower edge opens that card.
TEST_P(CheckPointDeviceTest, OnlyTheDrawnCardTakesATouch) {
    const DeviceCase c = GetParam();
    SceneStage stage(c.width, c.height);
    openMap(stage);
    auto* upper = stage.findAs<engine::Button>("unit_button_1");
    auto* lower = stage.findAs<engine::Button>("unit_button_5");
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    const engine::Rect up = upper->getTouchRect();
    const engine::Rect down = lower->getTouchRect();
    // Makes sure there is a gap between the rows at all; without one the tap in the middle below
    // would land on a card.
    ASSERT_GT(up.minY(), down.maxY());
    // The touch area may leave out the picture's clear margin but not the card itself, so its
    // lower edge may lie less than 40 above the picture's.
    EXPECT_LT(up.minY(), upper->getWorldBoundingBox().minY() + 40) << "the card is not cut";

    const int before = clicks();
    stage.tapAt({up.midX(), (up.minY() + down.maxY()) / 2});
    EXPECT_EQ(clicks(), before) << "the gap opens nothing";
    // Set to another unit first, so that the 0 expected at the end can only come from the tap on
    // unit 1.
    GetSQLData()->currentUnitIndex = 3;
    stage.tapAt({up.midX(), up.minY() + 3});
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_EQ(GetSQLData()->currentUnitIndex, 0);
}

INSTANTIATE_TEST_SUITE_P(Devices, CheckPointDeviceTest,
                         ::testing::Values(DeviceCase{2048, 1536, 58, 1.087f},
                                           DeviceCase{1920, 1080, 48, 1.025f}));

TEST(CheckPointSceneTest, LoadsBehindTheVeilAndRebuildsTwoSecondsAfterASwitch) {
    SceneStage stage;
    addNinthDownUnit(GetSQLData());
    // Opened without openMap(), which would already step past the first build and hide the loading
    // state checked next.
    stage.run(CheckPointScene::createScene());
    UnitMap* map = runningMap(stage);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(stage.isVisible("loading_overlay"));
    EXPECT_TRUE(map->getLoadingText()->isVisible());
    EXPECT_TRUE(map->getPageView()->getPages().empty());

    stage.advance(1.1);
    EXPECT_FALSE(stage.isVisible("loading_overlay"));
    EXPECT_FALSE(map->getLoadingText()->isVisible());
    EXPECT_TRUE(map->isShownUpBook());
    EXPECT_TRUE(stage.isVisible("upbook_select_Image"));
    // The two volumes swap places: the shown one has its selected picture and the other one its
    // button, so exactly one button can be tapped.
    EXPECT_TRUE(stage.isVisible("downbook_button"));
    EXPECT_FALSE(stage.isVisible("upbook_button"));
    EXPECT_FALSE(stage.isVisible("downbook_select_image"));
    EXPECT_EQ(map->getPageView()->getPages().size(), 1u) << "the up book has 8 units";

    const int before = clicks();
    ASSERT_TRUE(stage.tap("downbook_button"));
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_TRUE(stage.isVisible("loading_overlay"));
    // The old pages go at once on the switch, not when the new ones arrive, so no card of the
    // former volume is left during the wait.
    EXPECT_TRUE(map->getPageView()->getPages().empty());
    // 1.8 s and then 0.3 s more bracket the two seconds: still veiled before the mark, rebuilt at
    // 2.1 s.
    stage.advance(1.8);
    EXPECT_TRUE(stage.isVisible("loading_overlay"));
    stage.advance(0.3);
    EXPECT_FALSE(stage.isVisible("loading_overlay"));
    EXPECT_FALSE(map->isShownUpBook());
    EXPECT_FALSE(GetSQLData()->isUpBook);
    EXPECT_TRUE(stage.isVisible("downbook_select_image"));
    EXPECT_TRUE(stage.isVisible("upbook_button"));
    EXPECT_FALSE(stage.isVisible("downbook_button"));
    EXPECT_EQ(map->getPageView()->getPages().size(), 2u) << "the down book has 9 units";
    EXPECT_EQ(map->getPointImages().size(), 2u);
}

TEST(CheckPointSceneTest, EachVolumeKeepsItsOwnPageAndEachMapItsOwnKeys) {
    SceneStage stage;
    SQLData* data = GetSQLData();
    // With a single page the up book could only ever open on page 0, and the check at the end
    // would hold even if both volumes shared one key.
    data->upUnitCount = 12;  // two pages on the up book too
    addNinthDownUnit(data);
    UnitMap* map = openMap(stage);
    ASSERT_TRUE(stage.tap("downbook_button"));
    stage.advance(2.1);
    map = runningMap(stage);
    ASSERT_FALSE(map->isShownUpBook());

    // Swipe to the second page.
    const engine::Size visible = engine::Director::instance().getVisibleSize();
    // A drag from right to left over 60 % of the width turns to the next page. The time advanced
    // afterwards lets the turn finish before the index is read.
    stage.drag(engine::Vec2(visible.width * 0.8f, visible.height * 0.5f),
               engine::Vec2(visible.width * 0.2f, visible.height * 0.5f));
    stage.advance(0.5);
    EXPECT_EQ(map->getPageView()->getCurrentPageIndex(), 1u);
    EXPECT_EQ(map->getSelectedPoint(), 1);
    EXPECT_EQ(map->getPointImages()[1]->getTextureFile(), "CheckPointSelect.png");
    EXPECT_EQ(map->getPointImages()[0]->getTextureFile(), "CheckPointNoSelect.png");
    // The page is stored as soon as it has been turned, before the map is left, under the volume's
    // prefix and the map's name.
    EXPECT_EQ(data->getBookPageViewPos("down-CheckPointScene"), 1);
    EXPECT_EQ(data->getBookPageViewPos("up-CheckPointScene"), 0);

    // Leave and come back: the down book on its second page.
    ASSERT_TRUE(stage.tap("return_home_button"));
    stage.advance(0.1);
    EXPECT_EQ(runningMap(stage), nullptr);
    EXPECT_NE(layerOf<LoginScene>(stage.runningScene()), nullptr);
    map = openMap(stage);
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->isShownUpBook());
    EXPECT_EQ(map->getPageView()->getCurrentPageIndex(), 1u);
    EXPECT_EQ(map->getSelectedPoint(), 1);

    // The up book still opens on its first page.
    ASSERT_TRUE(stage.tap("upbook_button"));
    stage.advance(2.1);
    EXPECT_TRUE(map->isShownUpBook());
    EXPECT_EQ(map->getPageView()->getCurrentPageIndex(), 0u);
    EXPECT_EQ(map->getSelectedPoint(), 0);

    // Another map of the family keeps its pages under its own name.
    EXPECT_EQ(data->getBookPageViewPos("down-TestFamilyMap"), 0);
    // The up book was shown last, so the down book is chosen again. It is the volume with page 1
    // stored for CheckPointScene, so a key shared between maps would show up as page 1 here.
    data->setUpDownData(false);
    stage.run(testMapScene());
    stage.advance(1.1);
    map = runningMap(stage);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->pageKey(false), "down-TestFamilyMap");
    EXPECT_EQ(map->getPageView()->getCurrentPageIndex(), 0u);
}

TEST(CheckPointSceneTest, AStoredPageBeyondTheVolumeShowsItsLastPage) {
    SceneStage stage;
    SQLData* data = GetSQLData();
    addNinthDownUnit(data);
    data->setUpDownData(false);
    // Nine units make two pages, with indexes 0 and 1. The stored 5 is past the end and has to
    // come out as 1, for the page and for the dot.
    data->setBookPageViewPos(5, "down-CheckPointScene");
    UnitMap* map = openMap(stage);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getPageView()->getCurrentPageIndex(), 1u);
    EXPECT_EQ(map->getSelectedPoint(), 1);
}

TEST(CheckPointSceneTest, TheVolumeLastShownIsShownAgainAfterARestart) {
    SceneStage stage;
    addNinthDownUnit(GetSQLData());
    openMap(stage);
    ASSERT_TRUE(stage.tap("downbook_button"));
    stage.advance(2.1);

    // The program ends: scene gone, word data released, settings file closed.
    stage.run(engine::Scene::create());
    // The order matters: the empty scene has taken the map's place before the word data it uses is
    // released, and the settings are closed last. What the next map knows of the volume then has
    // to come from the settings file.
    ReleaseGetSQLData();
    engine::Settings::instance().close();
    ASSERT_TRUE(engine::Settings::instance().open(engine::FileUtils::instance().writablePath() +
                                                  "settings.db"));
    // The released data took the device class and the ninth unit with it. Both were set only in
    // memory, so they are put back by hand.
    GetSQLData()->deviceClass = stage.device().displayClass;
    addNinthDownUnit(GetSQLData());

    UnitMap* map = openMap(stage);
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->isShownUpBook());
    EXPECT_TRUE(stage.isVisible("downbook_select_image"));
    EXPECT_TRUE(stage.isVisible("upbook_button"));
    EXPECT_EQ(map->getPageView()->getPages().size(), 2u);
}

TEST(CheckPointSceneTest, AUnitButtonMakesItsUnitCurrentAndOpensLearning) {
    SceneStage stage;
    SQLData* data = GetSQLData();
    addNinthDownUnit(data);
    data->setUpDownData(false);
    // Unit 9 is the only card on the second page, so the map must open there for the tap to reach
    // it.
    data->setBookPageViewPos(1, "down-CheckPointScene");
    openMap(stage);
    stage.advance(0.5);

    const int before = clicks();
    ASSERT_TRUE(stage.tap("unit_button_9"));
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_EQ(data->currentUnitIndex, 8);
    // The unit's name is written without colon or padding, unlike the "UNIT:09" on its label.
    EXPECT_EQ(data->currentUnitName, "UNIT9");
    // Guards the index 8 used in the next lines.
    ASSERT_EQ(data->downUnits.size(), 9u);
    ASSERT_EQ(data->currentWords.size(), data->downUnits[8].size());
    EXPECT_EQ(data->currentWords.front().word, data->downUnits[8].front().word);

    // The new scene takes over in a later frame, so the running scene is looked at only after a
    // step of time.
    stage.advance(0.1);
    ASSERT_NE(stage.runningScene(), nullptr);
    EXPECT_NE(XueScene::fromScene(*stage.runningScene()), nullptr);
    EXPECT_EQ(engine::Director::instance().getSceneCount(), 1u) << "the map was replaced";
}

TEST(CheckPointSceneTest, BackKeyLeavesLikeTheReturnButtonWithoutTheClick) {
    SceneStage stage;
    openMap(stage);
    // Taken after the map is open, so that only sounds caused by the key would change the count.
    const int before = clicks();
    stage.pressBack();
    stage.advance(0.1);
    EXPECT_EQ(runningMap(stage), nullptr);
    EXPECT_NE(layerOf<LoginScene>(stage.runningScene()), nullptr);
    EXPECT_EQ(clicks(), before);
}

TEST(CheckPointSceneTest, TheFamilyDecidesTargetsKeysAndReturnPicture) {
    SceneStage stage;
    stage.run(testMapScene());
    stage.advance(1.1);
    UnitMap* map = runningMap(stage);
    ASSERT_NE(map, nullptr);
    auto* back = stage.findAs<engine::Button>("return_home_button");
    ASSERT_NE(back, nullptr);
    // The family gives one picture, which serves for the normal and the pressed state alike.
    EXPECT_EQ(back->getNormalFile(), "return_button.png");
    EXPECT_EQ(back->getPressedFile(), "return_button.png");

    ASSERT_TRUE(stage.tap("unit_button_2"));
    stage.advance(0.1);
    EXPECT_EQ(GetSQLData()->currentUnitIndex, 1);
    EXPECT_EQ(engine::Director::instance().getSceneCount(), 2u) << "the unit scene is pushed";
    EXPECT_EQ(stage.runningScene()->getName(), "test_unit_scene");

    // Popping the unit scene brings back the same map that was left waiting below. Its return
    // button is then tried without building the map a second time.
    engine::Director::instance().popScene();
    stage.advance(0.1);
    ASSERT_TRUE(stage.tap("return_home_button"));
    stage.advance(0.1);
    EXPECT_EQ(stage.runningScene()->getName(), "test_return_scene");
}
