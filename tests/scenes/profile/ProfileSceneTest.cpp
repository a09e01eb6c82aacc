/*
 * Drives the chooser of children through taps on a stage and checks both the scene and the
 * ProfileStore behind it. The Family fixture opens the store in a temporary folder with two
 * children, and each test then runs the chooser, or the home scene leading to it, and taps widgets
 * by name. Card and delete mark names end in the profile's id, which is why the tests keep the id
 * that add() returned. The cases cover choosing, the layout of the grid, adding and deleting.
 */
#include "scenes/profile/ProfileScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "data/LearningRecord.h"
#include "data/ProfileStore.h"
#include "data/SQLData.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "scenes/home/LoginScene.h"
#include "support/GateSteps.h"
#include "support/SceneStage.h"
#include "tests/support/RunningLayer.h"
#include "tests/support/TempFolder.h"

namespace {

// A device of two children, the first in use, with the chooser running over it.
struct Family {
    // EXPECT is used because gtest's ASSERT macros return from the function, which a constructor
    // does not allow; a failure here is reported but the test goes on.
    Family() {
        ProfileStore& store = GetProfileStore();
        EXPECT_TRUE(store.open(device.path().string()));
        second = store.add("小明", 3);
        // Chosen explicitly, so the tests can rely on child 1 being in use whatever add() does to
        // the current child.
        EXPECT_TRUE(store.use(1));
    }
    // The destructor body runs before the members are destroyed, so the record is released and the
    // store closed while the TempFolder object still exists.
    ~Family() {
        ReleaseLearningRecord();
        GetProfileStore().close();
    }
    TempFolder device{"family"};
    int second = 0;
};

TEST(ProfileSceneTest, TappingAChildStartsAsThatChild) {
    SceneStage stage;
    Family family;
    // Written while child 1 is in use; reading the same key after the switch must give the
    // default, which shows that the settings belong to one child.
    engine::Settings::instance().setString("NewWord3-6", "apple|");
    stage.run(ProfileScene::createScene());
    ASSERT_NE(RunningLayer<ProfileScene>(stage), nullptr);
    EXPECT_TRUE(stage.isVisible("profile_card_1"));
    EXPECT_TRUE(stage.isVisible("return_home_button"));
    ASSERT_TRUE(stage.tap("profile_card_" + std::to_string(family.second)));
    stage.advance(0.1);
    EXPECT_NE(RunningLayer<LoginScene>(stage), nullptr);
    EXPECT_EQ(GetProfileStore().current(), family.second);
    // The switch also moves the writable path to the chosen child's folder.
    EXPECT_EQ(engine::FileUtils::instance().writablePath(),
              GetProfileStore().folderOf(family.second));
    EXPECT_EQ(engine::Settings::instance().getString("NewWord3-6", ""), "");
    // The data of the newly chosen child must still carry the device class of the stage.
    EXPECT_EQ(GetSQLData()->deviceClass, stage.device().displayClass);
}

// Five children and the add card: four cards a row, and the two of the second row stand at the
// first row's spacing, centred under it, on both device classes.
TEST(ProfileSceneTest, TheSecondRowKeepsTheGridAndIsCentred) {
    for (const auto& [width, height] : {std::pair{2048, 1536}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(width);
        SceneStage stage(width, height);
        Family family;
        // Three more names on top of the fixture's two make five children, so the add card is the
        // sixth card, at index 5.
        for (const char* name : {"乐乐", "朵朵", "天天"}) {
            GetProfileStore().add(name, 1);
        }
        stage.run(ProfileScene::createScene());
        const auto profiles = GetProfileStore().profiles();
        ASSERT_EQ(profiles.size(), 5u);
        // Gives the centre of card i in world coordinates; the index just past the last profile
        // means the add card. A card not found fails the test and yields 0 instead of a null
        // dereference.
        auto x = [&](std::size_t i) {
            const std::string name = i < profiles.size()
                                         ? "profile_card_" + std::to_string(profiles[i].id)
                                         : std::string("profile_add_card");
            engine::Node* card = stage.find(name);
            EXPECT_NE(card, nullptr) << name;
            return card ? card->getWorldBoundingBox().midX() : 0.0f;
        };
        // With pitch p and centre c, the first row stands at c - 1.5p to c + 1.5p and the second
        // at c - 0.5p and c + 0.5p. Comparing the midpoints of the outer cards therefore checks
        // the centring without knowing p.
        const float pitch = x(1) - x(0);
        EXPECT_NEAR(x(5) - x(4), pitch, 0.5f);
        EXPECT_NEAR((x(4) + x(5)) / 2, (x(0) + x(3)) / 2, 0.5f);
        EXPECT_NEAR((x(0) + x(3)) / 2, stage.device().designWidth / 2.0f, 0.5f);
    }
}

TEST(ProfileSceneTest, TheHomesSettingsPanelOpensTheChooser) {
    SceneStage stage;
    Family family;
    stage.run(LoginScene::createScene());
    LoginScene* home = RunningLayer<LoginScene>(stage);
    ASSERT_NE(home, nullptr);
    // Calls the handler directly with no sender, as if the settings button had been released; the
    // second that follows gives the panel time before its button is tapped.
    home->setButtonEvent(nullptr, engine::TouchEventType::Ended);
    stage.advance(1.0);
    ASSERT_TRUE(stage.tap("profile_button"));
    stage.advance(0.1);
    EXPECT_NE(RunningLayer<ProfileScene>(stage), nullptr);
}

TEST(ProfileSceneTest, AtStartTheChosenChildGoesOnToTheNextScene) {
    SceneStage stage;
    Family family;
    int made = 0;
    // The factory stands for the next scene of the start-up path. Counting its calls shows that
    // one tap on a card makes that scene exactly once.
    stage.run(ProfileScene::createScene([&made] {
        ++made;
        return engine::Scene::create();
    }));
    // Opened with a next scene, the chooser offers no way back home, unlike the chooser opened
    // without one.
    EXPECT_FALSE(stage.isVisible("return_home_button"));
    ASSERT_TRUE(stage.tap("profile_card_1"));
    stage.advance(0.1);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(GetProfileStore().current(), 1);
}

TEST(ProfileSceneTest, AddingAChildNeedsAName) {
    SceneStage stage;
    Family family;
    stage.run(ProfileScene::createScene());
    ProfileScene* chooser = RunningLayer<ProfileScene>(stage);
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(stage.tap("profile_add_card"));
    EXPECT_TRUE(chooser->isAddPanelShown());
    // Avatars 0 and 3 are taken: the first free one is offered.
    EXPECT_EQ(chooser->getChosenAvatar(), 1);
    // A name of nothing but spaces counts as no name: the panel stays open, a message appears and
    // the store keeps its two children.
    chooser->getNameField()->setText("   ");
    ASSERT_TRUE(stage.tap("profile_add_ok_button"));
    EXPECT_TRUE(chooser->isAddPanelShown());
    EXPECT_TRUE(chooser->getMessageBoxView()->isVisible());
    EXPECT_EQ(GetProfileStore().profiles().size(), 2u);
    // The message is closed first so that the taps that follow reach the panel.
    chooser->AllCloseMessageBox();

    // Picks another avatar than the one offered, so the check on the stored profile proves that
    // the tap was used and not the default.
    ASSERT_TRUE(stage.tap("profile_avatar_choice_6"));
    chooser->getNameField()->setText("乐乐");
    ASSERT_TRUE(stage.tap("profile_add_ok_button"));
    EXPECT_FALSE(chooser->isAddPanelShown());
    const auto profiles = GetProfileStore().profiles();
    ASSERT_EQ(profiles.size(), 3u);
    // The new child comes last in the list, after the fixture's two.
    EXPECT_EQ(profiles[2].name, "乐乐");
    EXPECT_EQ(profiles[2].avatar, 6);
    EXPECT_TRUE(stage.isVisible("profile_card_" + std::to_string(profiles[2].id)));
}

// Deleting goes through the parents' gate, then a confirm box; the child in use has no mark.
TEST(ProfileSceneTest, DeletingAChildAsksTheGateAndThenForConfirmation) {
    SceneStage stage;
    Family family;
    stage.run(ProfileScene::createScene());
    ProfileScene* chooser = RunningLayer<ProfileScene>(stage);
    ASSERT_NE(chooser, nullptr);
    const std::string mark = "profile_delete_" + std::to_string(family.second);
    // The marks appear only once the manage button has been tapped.
    EXPECT_FALSE(stage.isVisible(mark));
    ASSERT_TRUE(stage.tap("profile_manage_button"));
    EXPECT_TRUE(stage.isVisible(mark));
    EXPECT_EQ(chooser->deleteMarkOf(1), nullptr);

    // A gate answered wrongly deletes nothing and closes.
    ASSERT_TRUE(stage.tap(mark));
    // The false asks the helper for a wrong answer; the gate must be gone afterwards without the
    // confirm box having come up.
    ASSERT_TRUE(AnswerGate(stage, false));
    EXPECT_EQ(GateUp(stage), nullptr);
    EXPECT_FALSE(chooser->getMessageBoxOKView()->isVisible());
    EXPECT_EQ(GetProfileStore().profiles().size(), 2u);

    // The right answer leads to the confirm box.
    ASSERT_TRUE(stage.tap(mark));
    ASSERT_TRUE(AnswerGate(stage));
    ASSERT_TRUE(chooser->getMessageBoxOKView()->isVisible());
    // The path is read while the child still exists, because the check after the deletion needs
    // it.
    const std::string folder = GetProfileStore().folderOf(family.second);
    ASSERT_TRUE(stage.tap("messgaboxok_ok_button"));
    EXPECT_EQ(GetProfileStore().profiles().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_EQ(chooser->cardOf(family.second), nullptr);
}

}  // namespace
