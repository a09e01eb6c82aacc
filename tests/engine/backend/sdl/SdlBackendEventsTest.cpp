/*
 * Feeds hand-built SDL events into SDL's queue and checks what an offscreen backend makes of them
 * for a scene's listeners, the application and the director. The push helpers fill the queue,
 * poll() lets the backend work through it in order, and the Recorder attached to the scene in
 * SetUp keeps what came out. Input is delivered during poll(), so expectations come after it. The
 * later tests look at the backend and the director directly: the redraw and quit flags, the
 * offscreen clock, and opening a backend without the fixture.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "SdlTestSupport.h"
#include "engine/core/Application.h"
#include "engine/core/EventDispatcher.h"

namespace engine::sdltest {
namespace {

// Records what reached the listeners of one node.
struct Recorder {
    // touches[i] and at[i] belong together: record() appends to both, so at[0] is the position of
    // the first callback.
    std::vector<std::string> touches;
    std::vector<Vec2> at;
    std::vector<std::string> keys;
    std::vector<std::string> text;

    // The callbacks capture this, so the Recorder has to stay at the same address for as long as
    // the node's listeners can fire.
    void attach(Node* node) {
        TouchListener touch;
        touch.onTouchBegan = [this](const Touch& t) {
            record("began", t);
            return true;
        };
        touch.onTouchMoved = [this](const Touch& t) { record("moved", t); };
        touch.onTouchEnded = [this](const Touch& t) { record("ended", t); };
        touch.onTouchCancelled = [this](const Touch& t) { record("cancelled", t); };
        auto& dispatcher = Director::instance().getEventDispatcher();
        dispatcher.addTouchListener(node, touch);
        KeyboardListener keys;
        keys.onKeyPressed = [this](int code) {
            this->keys.push_back("down " + std::to_string(code));
        };
        keys.onKeyReleased = [this](int code) {
            this->keys.push_back("up " + std::to_string(code));
        };
        keys.onTextInput = [this](const std::string& s) { text.push_back("text " + s); };
        keys.onTextEditing = [this](const std::string& s) { text.push_back("editing " + s); };
        dispatcher.addKeyboardListener(node, keys);
    }
    void record(const char* what, const Touch& t) {
        touches.push_back(what);
        at.push_back(t.location);
    }
};

class SdlBackendEventsTest : public OffscreenTest {
  protected:
    void SetUp() override {
        OffscreenTest::SetUp();
        // The tablet design on a half-size window: one window pixel is two design units.
        open(1024, 768, 2048, 1536);
        // open() makes a new scene, so attaching has to follow it; a test that opened again would
        // have to attach again.
        recorder_.attach(scene_.get());
    }
    void poll() { backend_->pollEvents(Director::instance()); }

    // SDL_Event is a union, so motion and button events fill different members. A which of
    // SDL_TOUCH_MOUSEID marks the mouse events SDL derives from a touch; the default 0 stands for
    // a real mouse.
    static void pushMouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
            // The mask is set on each motion event, even one sent after the release, so it does
            // not by itself make a move part of a touch.
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x;
            e.button.y = y;
        }
        // A failed ASSERT_EQ leaves this helper but not the calling test. SDL_PushEvent returns 1
        // when the event was queued and 0 when a filter dropped it.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // x and y are fractions of the window with y running down, as SDL reports fingers: (0.25,
    // 0.75) becomes design (0.25 * 2048, 0.25 * 1536) = (512, 384).
    static void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static void pushKey(Uint32 type, SDL_Keycode key, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static void pushWindow(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    Recorder recorder_;
};

// Window y runs down and design y up, at two units per pixel: (100, 700) gives x = 200 and y =
// 1536 - 1400 = 136.
TEST_F(SdlBackendEventsTest, MouseBecomesOneTouchInDesignCoordinates) {
    pushMouse(SDL_MOUSEBUTTONDOWN, 100, 700);
    pushMouse(SDL_MOUSEMOTION, 200, 600);
    // A second button does not start another touch.
    SDL_Event right{};
    right.type = SDL_MOUSEBUTTONDOWN;
    right.button.button = SDL_BUTTON_RIGHT;
    SDL_PushEvent(&right);
    pushMouse(SDL_MOUSEBUTTONUP, 300, 500);
    // Moving without a button held is no touch.
    pushMouse(SDL_MOUSEMOTION, 10, 10);
    poll();
    EXPECT_EQ(recorder_.touches, (std::vector<std::string>{"began", "moved", "ended"}));
    ASSERT_EQ(recorder_.at.size(), 3u);
    EXPECT_EQ(recorder_.at[0], Vec2(200, 136));
    EXPECT_EQ(recorder_.at[1], Vec2(400, 336));
    EXPECT_EQ(recorder_.at[2], Vec2(600, 536));
}

// The first finger down owns the touch until it lifts, so the events of finger 8 in between leave
// no trace and the release of finger 7 still ends the touch.
TEST_F(SdlBackendEventsTest, FingersTakeTurnsAndMouseCopiesOfTouchesAreIgnored) {
    pushFinger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
    // What SDL invents for the same finger, and a second finger: both ignored.
    pushMouse(SDL_MOUSEBUTTONDOWN, 512, 384, SDL_TOUCH_MOUSEID);
    pushFinger(SDL_FINGERDOWN, 8, 0.1f, 0.1f);
    pushFinger(SDL_FINGERMOTION, 8, 0.2f, 0.2f);
    pushFinger(SDL_FINGERMOTION, 7, 0.25f, 0.75f);
    pushFinger(SDL_FINGERUP, 8, 0.2f, 0.2f);
    pushFinger(SDL_FINGERUP, 7, 0.25f, 0.75f);
    poll();
    EXPECT_EQ(recorder_.touches, (std::vector<std::string>{"began", "moved", "ended"}));
    ASSERT_EQ(recorder_.at.size(), 3u);
    EXPECT_EQ(recorder_.at[0], Vec2(1024, 768));
    EXPECT_EQ(recorder_.at[1], Vec2(512, 384));
    EXPECT_EQ(recorder_.at[2], Vec2(512, 384));
}

// The release after the focus loss finds no touch to end, so "cancelled" stays the last entry.
TEST_F(SdlBackendEventsTest, LosingTheFocusCancelsTheTouch) {
    pushMouse(SDL_MOUSEBUTTONDOWN, 100, 100);
    pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    pushMouse(SDL_MOUSEBUTTONUP, 100, 100);
    poll();
    EXPECT_EQ(recorder_.touches, (std::vector<std::string>{"began", "cancelled"}));
}

// Nine events give seven records: the Escape repeat and F5 drop out, while the Backspace repeat
// passes. Escape and AC_BACK share code 6, Return and keypad Enter share 35.
TEST_F(SdlBackendEventsTest, KeysBecomeKeyCodes) {
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE, true);  // held: one press only
    pushKey(SDL_KEYUP, SDLK_ESCAPE);
    pushKey(SDL_KEYUP, SDLK_AC_BACK);
    pushKey(SDL_KEYDOWN, SDLK_BACKSPACE);
    pushKey(SDL_KEYDOWN, SDLK_BACKSPACE, true);  // held: deletes on
    pushKey(SDL_KEYUP, SDLK_RETURN);
    pushKey(SDL_KEYUP, SDLK_KP_ENTER);
    pushKey(SDL_KEYUP, SDLK_F5);  // no key code of its own
    poll();
    EXPECT_EQ(recorder_.keys, (std::vector<std::string>{"down 6", "up 6", "up 6", "down 7",
                                                        "down 7", "up 35", "up 35"}));
}

TEST_F(SdlBackendEventsTest, TextAndCompositionReachKeyboardListeners) {
    backend_->startTextInput(Rect(100, 100, 400, 80));
    EXPECT_TRUE(backend_->isTextInputActive());
    SDL_Event editing{};
    editing.type = SDL_TEXTEDITING;
    std::strcpy(editing.edit.text, "ni");
    SDL_PushEvent(&editing);
    SDL_Event input{};
    input.type = SDL_TEXTINPUT;
    // The text must fit SDL's fixed array with its terminator; these two characters take six bytes
    // in UTF-8 plus one.
    std::strcpy(input.text.text, "你好");
    SDL_PushEvent(&input);
    poll();
    backend_->stopTextInput();
    EXPECT_FALSE(backend_->isTextInputActive());
    EXPECT_EQ(recorder_.text, (std::vector<std::string>{"editing ni", "text 你好"}));
}

// Constructing one is enough for the backend's window events to reach it; the test hands it to
// nobody.
class LifecycleApp : public Application {
  public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    int background = 0;
    int foreground = 0;
};

TEST_F(SdlBackendEventsTest, MinimisingAndRestoringReachTheApplicationOnce) {
    LifecycleApp app;
    // Each event is sent twice, so a count of 1 shows that a repeat of the current state is
    // swallowed.
    pushWindow(SDL_WINDOWEVENT_MINIMIZED);
    pushWindow(SDL_WINDOWEVENT_MINIMIZED);
    poll();
    EXPECT_EQ(app.background, 1);
    EXPECT_EQ(app.foreground, 0);
    pushWindow(SDL_WINDOWEVENT_RESTORED);
    pushWindow(SDL_WINDOWEVENT_RESTORED);
    poll();
    EXPECT_EQ(app.background, 1);
    EXPECT_EQ(app.foreground, 1);
}

TEST_F(SdlBackendEventsTest, ExposeAsksForARedrawAndCloseForTheEnd) {
    Director& director = Director::instance();
    // Drawing clears the redraw flag first; otherwise the check after the expose event could pass
    // without that event.
    director.drawScene(0);
    ASSERT_FALSE(director.needsRedraw());
    pushWindow(SDL_WINDOWEVENT_EXPOSED);
    poll();
    EXPECT_TRUE(director.needsRedraw());
    EXPECT_FALSE(backend_->quitRequested());
    pushWindow(SDL_WINDOWEVENT_CLOSE);
    poll();
    EXPECT_TRUE(backend_->quitRequested());
}

TEST_F(SdlBackendEventsTest, QuitEventEndsTheRun) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    poll();
    EXPECT_TRUE(backend_->quitRequested());
}

TEST_F(SdlBackendEventsTest, OffscreenClockIsVirtual) {
    // SetUp has already drawn a frame, yet the clock still reads 0. It moves on through
    // waitNextFrame, here 600 steps of 1/60 s, which add up to 10 s within rounding.
    EXPECT_EQ(backend_->now(), 0.0);
    double total = 0;
    for (int i = 0; i < 600; ++i) {
        total += backend_->waitNextFrame(1.0 / 60);
    }
    EXPECT_NEAR(total, 10.0, 1e-9);
    EXPECT_NEAR(backend_->now(), 10.0, 1e-9);
}

TEST(SdlBackendOpenTest, KeepsTitleAndSizeAndRefusesEmptySurfaces) {
    // No fixture runs its SetUp here, so the drivers have to be chosen before the backend is
    // opened.
    useDummyDrivers();
    SdlBackend backend(SdlBackend::Mode::Offscreen);
    EXPECT_EQ(backend.beginFrame({0, 0, 0, 1}), nullptr) << "nothing to draw on before open";
    ASSERT_TRUE(backend.open("Veltaro", 320, 200));
    EXPECT_EQ(backend.title(), "Veltaro");
    EXPECT_EQ(backend.frameSize(), Size(320, 200));
    backend.setTitle("other");
    EXPECT_EQ(backend.title(), "other");
    LogCapture logs;
    EXPECT_FALSE(backend.open("bad", 0, 100));
    EXPECT_EQ(logs.count("cannot open"), 1u);
}

}  // namespace
}  // namespace engine::sdltest
