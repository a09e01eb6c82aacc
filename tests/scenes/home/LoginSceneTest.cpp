/*
 * Opens the home scene and checks its advert, back key, settings panel, sound switches, share
 * notice and menu. What must outlast one visit lives outside the scene, in the advert record, the
 * stored settings and the shared SQLData, so several tests open home a second time on the same
 * stage and look at what the new scene makes of it. The advert has to be prepared before home is
 * opened, since the scene decides then whether to slide it in. Waits are a little longer than the
 * slide, fold or tick they cover.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/TextUtil.h"
#include "data/ChildSafeMode.h"
#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/io/RecordingAudioPlayer.h"
#include "engine/io/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "net/AdvertisingData.h"
#include "scenes/exam/TestPaperCheckPointScene.h"
#include "scenes/games/GameHome.h"
#include "scenes/home/LoginScene.h"
#include "scenes/learn/CheckPointScene.h"
#include "scenes/test/TestHomeScene.h"
#include "share/ShareSdk.h"
#include "share/kit/TestShareKit.h"
#include "support/GateSteps.h"
#include "support/LoginPanelSteps.h"

namespace {

// An advert that is complete and in its period, with pictures the resources hold; a parent
// has switched child-safe mode off, without which no advert shows.
void prepareAdvert(bool noSee = false) {
    ChildSafeMode::set(false);
    AdvertisingData* advert = GetAdvertisingData();
    advert->advertId = "gg7";
    advert->link = "https://example.com/app";
    // Pad and phone get the same pictures and places, so a test does not depend on the device
    // class its stage has.
    advert->padImage = advert->phoneImage = "home_background.png";
    advert->padButtonImage = advert->phoneButtonImage = "btn_ok.png";
    advert->padX = advert->phoneX = 300;
    advert->padY = advert->phoneY = 200;
    advert->beginTime = "2000-01-01";
    advert->endTime = "2999-12-31";
    advert->inPeriod = true;
    advert->ready = true;
    // Written on every call, so preparing the advert again also takes back an earlier choice not
    // to see it. The mark shownThisRun is left as it is; tests that need it cleared do so
    // themselves.
    advert->notToBeSeen = noSee;
}

// Counts the clicks since the recording was last cleared, so a test compares two counts instead of
// expecting a fixed number.
std::size_t clicks(SceneStage& stage) {
    std::size_t count = 0;
    for (const std::string& path : stage.audio().paths(engine::AudioEventKind::PlayEffect)) {
        count += path == "button_sound.wav" ? 1 : 0;
    }
    return count;
}

class HomeTest : public HomeStageTest {
  protected:
    // Where the advert panel rests when it is shown; the tests compare its position with this
    // point exactly.
    static engine::Vec2 centre() {
        const engine::Size size = engine::Director::instance().getVisibleSize();
        return {size.width / 2, size.height / 2};
    }
};

TEST_F(HomeTest, ShowsTheBookAndStartsTheMusic) {
    SceneStage stage;
    LoginScene* home = openHome(stage);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(TextOf(stage, "Text_PressName"), GetSQLData()->seriesTitle);
    EXPECT_EQ(TextOf(stage, "Text_Grade"), GetSQLData()->bookName);
    // Two empty strings would also have matched above, so the title must hold something.
    EXPECT_FALSE(GetSQLData()->seriesTitle.empty());
    EXPECT_TRUE(stage.isVisible("user_login_button"));
    EXPECT_FALSE(stage.isVisible("user_button"));
    EXPECT_TRUE(stage.audio().isMusicPlaying());
    EXPECT_FALSE(stage.logged("missing in"));
    // No advert data: no advert button.
    EXPECT_FALSE(stage.isVisible("ls_button"));
    EXPECT_EQ(home->getAdvertPanel(), nullptr);
}

// Visits home three times: the first slides the advert in, the second leaves it parked above the
// top edge until its button is pressed, and the third, with a new record, slides it in again.
TEST_F(HomeTest, AdvertSlidesInOnTheFirstVisitOnly) {
    SceneStage stage;
    prepareAdvert();
    LoginScene* home = openHome(stage);
    ASSERT_NE(home->getAdvertPanel(), nullptr);
    EXPECT_TRUE(home->isAdvertShown());
    // The slide has ended by now, so the position can be compared with the centre exactly.
    stage.advance(1.1);
    EXPECT_EQ(home->getAdvertPanel()->getPosition(), centre());
    EXPECT_TRUE(stage.isVisible("advertising_image"));
    EXPECT_TRUE(stage.isVisible("advertising_download_button"));
    EXPECT_TRUE(stage.isVisible("advertising_arrow"));

    // Home again: it stays out of sight until the advert button is pressed.
    home = openHome(stage);
    stage.advance(1.1);
    EXPECT_FALSE(home->isAdvertShown());
    EXPECT_GT(home->getAdvertPanel()->getPositionY(),
              engine::Director::instance().getVisibleSize().height);
    ASSERT_TRUE(stage.tap("ls_button"));
    stage.advance(1.1);
    EXPECT_TRUE(home->isAdvertShown());
    EXPECT_EQ(home->getAdvertPanel()->getPosition(), centre());

    // The mark lives in the advert record: a new run (a new record) slides it in again.
    EXPECT_TRUE(GetAdvertisingData()->shownThisRun);
    // Dropping the record takes its mark along. The record then has to be filled again before home
    // is opened, or there would be no advert to show.
    ReleaseGetAdvertisingData();
    prepareAdvert();
    home = openHome(stage);
    EXPECT_TRUE(home->isAdvertShown());
}

// A visit without a ready advert must not use up the one time it slides in by itself. If the mark
// were set here, an advert that arrives later would stay hidden until its button was pressed.
TEST_F(HomeTest, AdvertNotReadyLeavesTheMarkUnset) {
    SceneStage stage;
    openHome(stage);
    EXPECT_FALSE(GetAdvertisingData()->shownThisRun);
    // The list arrives later in the run: the next visit home still slides it in.
    prepareAdvert();
    LoginScene* home = openHome(stage);
    EXPECT_TRUE(home->isAdvertShown());
}

TEST_F(HomeTest, NoShowChoiceKeepsTheAdvertAwayAndIsStored) {
    SceneStage stage;
    prepareAdvert();
    LoginScene* home = openHome(stage);
    stage.advance(1.1);
    auto* noSee = stage.findAs<engine::CheckBox>("advertising_notsee_checkbox");
    ASSERT_NE(noSee, nullptr);
    ASSERT_TRUE(stage.tap("advertising_notsee_checkbox"));
    EXPECT_TRUE(GetAdvertisingData()->notToBeSeen);
    // The key is the advert's id followed by "NoSee", here "gg7" and "NoSee", so the choice holds
    // for this advert and not for one with another id. The default is false, so an entry that was
    // never written fails the check.
    EXPECT_TRUE(engine::Settings::instance().getBool("gg7NoSee", false));

    // With the mark cleared, nothing but the choice not to see it can keep the advert away on the
    // next visit.
    GetAdvertisingData()->shownThisRun = false;
    home = openHome(stage);
    stage.advance(1.1);
    EXPECT_FALSE(home->isAdvertShown());
    EXPECT_TRUE(stage.findAs<engine::CheckBox>("advertising_notsee_checkbox")->isSelected());
}

TEST_F(HomeTest, DraggingTheAdvertAwayOrLettingGo) {
    struct Case {
        const char* what;
        float liftBy;  // fraction of the screen height the finger moves up
        bool dismissed;
    };
    // The finger starts at half the screen height. Lifting by 0.6 ends at 1.1 heights, above the
    // top edge; 0.3 ends at 0.8 and -0.3 at 0.2, both still on the screen.
    const Case cases[] = {
        {"past the top edge", 0.6f, true},
        {"released below the top edge", 0.3f, false},
        {"pulled downward", -0.3f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The record outlives the stage of the pass before, and with its mark set the advert would
        // not slide in for the next case.
        GetAdvertisingData()->shownThisRun = false;
        SceneStage stage;
        prepareAdvert();
        LoginScene* home = openHome(stage);
        stage.advance(1.1);
        const float height = engine::Director::instance().getVisibleSize().height;
        const engine::Vec2 from(centre().x, height * 0.5f);
        stage.drag(from, engine::Vec2(from.x, from.y + height * c.liftBy), 12);
        // Long enough for either ending, the slide out over the top or the return to the centre.
        stage.advance(1.1);
        EXPECT_EQ(home->isAdvertShown(), !c.dismissed);
        if (c.dismissed) {
            EXPECT_GT(home->getAdvertPanel()->getPositionY(), height);
        } else {
            EXPECT_EQ(home->getAdvertPanel()->getPosition(), centre());
        }
    }
}

// Touches go straight to the dispatcher, because a finished drag would lift the finger and this
// finger has to stay down. The lift is a fifth of the height, well short of the top edge.
TEST_F(HomeTest, AdvertHeldStillSnapsBackAfterASecond) {
    SceneStage stage;
    prepareAdvert();
    LoginScene* home = openHome(stage);
    stage.advance(1.1);
    const float height = engine::Director::instance().getVisibleSize().height;
    const engine::Vec2 from = centre();
    auto& events = engine::Director::instance().getEventDispatcher();
    events.touchBegan(41, from);
    events.touchMoved(41, engine::Vec2(from.x, from.y + height * 0.2f));
    stage.frame();
    EXPECT_GT(home->getAdvertPanel()->getPositionY(), centre().y);
    // The finger stays down; the half-second check measures the wall clock.
    EXPECT_TRUE(
        stage.waitFor([&] { return home->getAdvertPanel()->getPosition() == centre(); }, 4.0));
    // Lifting the finger after the panel has gone back must not dismiss it, although the finger is
    // still above the point where it began.
    events.touchEnded(41, engine::Vec2(from.x, from.y + height * 0.2f));
    stage.frame();
    EXPECT_TRUE(home->isAdvertShown());
}

// Back takes one step a press: it closes the advert, then shows the exit notice, and leaves only
// if pressed again while the notice is still up.
TEST_F(HomeTest, BackKeyClosesTheAdvertThenWarnsThenLeaves) {
    SceneStage stage;
    prepareAdvert();
    LoginScene* home = openHome(stage);
    stage.advance(1.1);
    ASSERT_TRUE(home->isAdvertShown());

    stage.pressBack();
    EXPECT_FALSE(home->isAdvertShown());
    EXPECT_FALSE(home->getExitImage()->isVisible());

    stage.pressBack();
    EXPECT_TRUE(home->getExitImage()->isVisible());
    EXPECT_FALSE(engine::Director::instance().hasEnded());

    // The notice lasts two ticks; after them a press only warns again.
    stage.advance(2.05);
    EXPECT_FALSE(home->getExitImage()->isVisible());
    stage.pressBack();
    EXPECT_FALSE(engine::Director::instance().hasEnded());
    // Half of the notice's two ticks: it is still showing, so this press is the second one and
    // ends the run.
    stage.advance(1.0);
    stage.pressBack();
    EXPECT_TRUE(engine::Director::instance().hasEnded());
}

TEST_F(HomeTest, BackKeyClosesTheOpenPanelBeforeAnyExitNotice) {
    SceneStage stage;
    LoginScene* home = openHome(stage);
    // The login panel, then the registration view opened from it, then the settings panel:
    // each back closes one of them and never warns of leaving.
    ASSERT_TRUE(stage.tap("user_login_button"));
    ASSERT_TRUE(home->getLoginPanel()->isVisible());
    stage.pressBack();
    EXPECT_FALSE(home->getLoginPanel()->isVisible());
    EXPECT_FALSE(home->getExitImage()->isVisible());

    // Opens the registration view directly and lays a message over it. Back has to take the
    // topmost first: the message goes while the panel stays, and the next press closes the panel.
    home->ShowRegistered();
    home->ShowMessageBox("x", engine::Color4B(0, 0, 0, 255));
    stage.pressBack();
    EXPECT_FALSE(home->getMessageBoxView()->isVisible());
    EXPECT_TRUE(home->getLoginPanel()->isVisible());
    stage.pressBack();
    EXPECT_FALSE(home->getLoginPanel()->isVisible());
    EXPECT_FALSE(home->getExitImage()->isVisible());

    ASSERT_TRUE(stage.tap("Settings_button"));
    stage.advance(0.7);
    ASSERT_TRUE(home->isSettingsOpening());
    stage.pressBack();
    EXPECT_FALSE(home->isSettingsOpening());
    EXPECT_FALSE(home->getExitImage()->isVisible());
    // Lets the panel finish folding, so that the next press meets the bare scene.
    stage.advance(0.7);

    // The bare home scene warns, and a second press leaves.
    stage.pressBack();
    EXPECT_TRUE(home->getExitImage()->isVisible());
    stage.pressBack();
    EXPECT_TRUE(engine::Director::instance().hasEnded());
}

TEST_F(HomeTest, MusicSwitchIsStoredAndRestartsTheMusic) {
    SceneStage stage;
    LoginScene* home = openHome(stage);
    ASSERT_TRUE(stage.tap("Settings_button"));
    stage.advance(0.7);
    // The panel opens and closes by its vertical scale: 1 is fully open and 0 folded away.
    EXPECT_FLOAT_EQ(home->getSettingsPanel()->getScaleY(), 1.0f);
    EXPECT_FALSE(home->isSettingsMoving());

    ASSERT_TRUE(stage.tap("background_sound_button"));
    // The default handed in is the opposite of what is expected, so a value that was never stored
    // fails the check. The same is done with false when the music is switched on again.
    EXPECT_FALSE(engine::Settings::instance().getBool("BackgroundSound", true));
    EXPECT_FALSE(stage.audio().isMusicPlaying());
    EXPECT_TRUE(stage.isVisible("background_sound_off"));

    // Empties the recording, so that the list compared below holds just the restart and not the
    // music home began with.
    stage.audio().clear();
    // The off mark is what takes the tap while the music is off, so it is tapped instead of the
    // button.
    ASSERT_TRUE(stage.tap("background_sound_off"));
    EXPECT_TRUE(engine::Settings::instance().getBool("BackgroundSound", false));
    EXPECT_TRUE(stage.audio().isMusicPlaying());
    EXPECT_EQ(stage.audio().paths(engine::AudioEventKind::PlayMusic),
              std::vector<std::string>{"Background.mp3"});
    EXPECT_FALSE(stage.isVisible("background_sound_off"));

    // The choice outlives the scene: a new home shows the mark and keeps quiet.
    ASSERT_TRUE(stage.tap("background_sound_button"));
    // Makes sure of silence first: any music playing afterwards would have been started by the new
    // scene.
    stage.audio().stopMusic();
    home = openHome(stage);
    EXPECT_TRUE(home->getMusicOffMark()->isVisible());
    EXPECT_FALSE(stage.audio().isMusicPlaying());

    // Closing the panel folds it away again.
    ASSERT_TRUE(stage.tap("Settings_button"));
    stage.advance(0.7);
    ASSERT_TRUE(stage.tap("Settings_button"));
    stage.advance(0.7);
    EXPECT_FLOAT_EQ(home->getSettingsPanel()->getScaleY(), 0.0f);
}

TEST_F(HomeTest, EffectsOffSilencesEveryButton) {
    SceneStage stage;
    LoginScene* home = openHome(stage);
    ASSERT_TRUE(stage.tap("Settings_button"));
    stage.advance(0.7);
    // The press on the settings button has already been counted, which proves that clicks are
    // recorded at all before their absence is tested.
    const std::size_t clicksBefore = clicks(stage);
    EXPECT_GT(clicksBefore, 0u);

    ASSERT_TRUE(stage.tap("effect_sound_button"));
    EXPECT_FALSE(GetSQLData()->effectsOn);
    EXPECT_FALSE(engine::Settings::instance().getBool("EffectSound", true));
    // The menu, the account panel's own buttons and the switch itself stay silent.
    for (const char* name : {"look_button", "user_login_button", "login_registered_button",
                             "off_Registeredview_button"}) {
        ASSERT_TRUE(stage.tap(name)) << name;
    }
    // The last tap closed the account panel, so the buttons did work; silence from taps that did
    // nothing would prove little.
    EXPECT_FALSE(home->getLoginPanel()->isVisible());
    EXPECT_EQ(clicks(stage), clicksBefore);

    ASSERT_TRUE(stage.tap("effect_sound_off"));
    EXPECT_TRUE(GetSQLData()->effectsOn);
    // The press that switches effects on is itself heard, so the setting has to change before the
    // click is played.
    EXPECT_EQ(clicks(stage), clicksBefore + 1);
}

TEST_F(HomeTest, SettingsPanelSitsWhereTheDeviceClassPutsIt) {
    struct Case {
        int width, height;
        float buttonX, buttonY, panelX, panelY;  // factors of the visible centre
        engine::Size panel;
        float musicY;  // in the panel
    };
    // The phone's panel is larger, for buttons of a finger's size there.
    const Case cases[] = {
        {2048, 1536, 1.9f, 1.85f, 1.9f, 1.88f, {130, 1200}, 1200 / 2.8f},
        {1920, 1080, 1.85f, 1.75f, 1.85f, 1.8f, {160, 1400}, 528},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        SceneStage stage(c.width, c.height);
        LoginScene* home = openHome(stage);
        const engine::Vec2 mid = centre();
        EXPECT_NEAR(home->getSettingsButton()->getPositionX(), mid.x * c.buttonX, 0.5);
        EXPECT_NEAR(home->getSettingsButton()->getPositionY(), mid.y * c.buttonY, 0.5);
        EXPECT_NEAR(home->getSettingsPanel()->getPositionX(), mid.x * c.panelX, 0.5);
        EXPECT_NEAR(home->getSettingsPanel()->getPositionY(), mid.y * c.panelY, 0.5);
        EXPECT_EQ(home->getSettingsPanel()->getContentSize(), c.panel);
        auto* music = dynamic_cast<engine::Node*>(stage.find("background_sound_button"));
        ASSERT_NE(music, nullptr);
        // Compared exactly, without a tolerance: the button is centred across the panel, and its
        // height is given in the panel's own coordinates, about 428.6 for the first case and 528
        // for the second.
        EXPECT_EQ(music->getPosition(), engine::Vec2(c.panel.width / 2, c.musicY));
        // Closed: nothing on the panel can be touched.
        stage.tap("team_button");
        stage.frame();
        // Had the folded panel taken the tap, the home scene would have had a frame to give way to
        // another.
        EXPECT_NE(RunningLayer<LoginScene>(stage), nullptr);
    }
}

TEST_F(HomeTest, ShareResultIsShownOnTheNextTick) {
    auto kit = std::make_unique<TestShareKit>();
    // The kit is handed over to the ShareSdk below, so this plain pointer is kept for talking to
    // it afterwards. It owns nothing and is good only as long as the ShareSdk keeps the kit.
    TestShareKit* script = kit.get();
    script->scriptShare(ShareKitStateSuccess);
    ShareSdk* share = GetShareWithKit(std::move(kit));
    SceneStage stage;
    LoginScene* home = openHome(stage);
    ASSERT_NE(home->getShareSprite(), nullptr);
    ASSERT_TRUE(stage.tap("share_button"));
    // Child-safe mode, as for every new child: the gate first.
    ASSERT_TRUE(AnswerGate(stage));
    ASSERT_TRUE(script->waitForReports(5));
    EXPECT_EQ(share->getShareState(), ShareSdk::kSucceeded);

    // The result is held as a state until the scene's next tick, which shows the notice and sets
    // the state back to kNothing, so one share is told once. Two seconds later the notice is gone.
    stage.advance(1.0);
    EXPECT_TRUE(home->getPromptImage()->isVisible());
    EXPECT_EQ(home->getPromptLabel()->getString(), "分享成功！");
    EXPECT_EQ(share->getShareState(), ShareSdk::kNothing);
    stage.advance(2.0);
    EXPECT_FALSE(home->getPromptImage()->isVisible());

    // Sets the failed state by hand, which tests the other message without going through the gate
    // and a second share.
    share->setShareState(ShareSdk::kFailed);
    stage.advance(1.0);
    EXPECT_EQ(home->getPromptLabel()->getString(), "分享失败！");
}

TEST_F(HomeTest, MenuOpensItsScenes) {
    const char* buttons[] = {"start_button", "test_button", "testpaper_button", "game_button"};
    // Held as a std::string so that the comparisons below look at the text; two plain char
    // pointers would be compared by address.
    for (const std::string button : buttons) {
        SCOPED_TRACE(button);
        SceneStage stage;
        openHome(stage);
        ASSERT_TRUE(stage.tap(button));
        // The new scene takes over in a frame, so the running layer is looked up after it.
        stage.frame();
        EXPECT_EQ(RunningLayer<LoginScene>(stage), nullptr);
        if (button == "test_button") {
            EXPECT_NE(RunningLayer<TestHomeScene>(stage), nullptr);
        } else if (button == "game_button") {
            EXPECT_NE(RunningLayer<GameHome>(stage), nullptr);
        } else if (button == "testpaper_button") {
            EXPECT_NE(RunningLayer<TestPaperCheckPointScene>(stage), nullptr);
        } else {
            EXPECT_NE(RunningLayer<CheckPointScene>(stage), nullptr);
        }
    }
}

// The kit reports success here too, but with the clipboard as the platform. That has to end in
// kCopied with its own message, not in the one for a share that went out.
TEST_F(HomeTest, AShareThatOnlyCopiedTheLinkIsNotToldAsShared) {
    auto kit = std::make_unique<TestShareKit>();
    TestShareKit* script = kit.get();
    script->scriptShare(ShareKitStateSuccess, ShareKitPlatformClipboard);
    ShareSdk* share = GetShareWithKit(std::move(kit));
    SceneStage stage;
    LoginScene* home = openHome(stage);
    ASSERT_TRUE(stage.tap("share_button"));
    // Child-safe mode, as for every new child: the gate first.
    ASSERT_TRUE(AnswerGate(stage));
    ASSERT_TRUE(script->waitForReports(5));
    EXPECT_EQ(share->getShareState(), ShareSdk::kCopied);
    stage.advance(1.0);
    EXPECT_TRUE(home->getPromptImage()->isVisible());
    EXPECT_EQ(home->getPromptLabel()->getString(), "链接已复制，可以粘贴给朋友啦！");
}

}  // namespace
