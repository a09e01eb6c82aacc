/*
 * Checks which widget gets a touch, which events it is told of and how a button looks while
 * pressed; the last three tests cover lookup by name, percent layout and toggle buttons. Most
 * touch tests put buttons on the scene with addButton, which ties them to the shared log, then
 * send touches and compare the log, so both the receiver and the order are checked. Events read as
 * name and number: 0 began, 1 moved, 2 ended, 3 canceled.
 */
#include <functional>

#include "UiTest.h"
#include "engine/gfx/RecordingRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ToggleButton.h"

using engine::Button;
using engine::Layout;
using engine::TouchEventType;
using engine::Vec2;
using engine::Widget;

namespace {

class WidgetTouchTest : public UiTest {
  protected:
    // A 200 × 100 button centred at `at` on the scene.
    std::shared_ptr<Button> addButton(const std::string& name, Vec2 at, int z = 0) {
        writePng("button.png", 200, 100);
        auto button = Button::create("button.png");
        button->setName(name);
        button->setPosition(at);
        scene->addChild(button, z);
        log.attach(button.get());
        return button;
    }
    EventLog log;
};

TEST_F(WidgetTouchTest, TapGivesBeganThenEndedAndDragInsideGivesMoves) {
    auto button = addButton("b", {500, 500});
    // The two moves go to (510, 505) and (520, 510), both inside the button's 400 to 600 by 450 to
    // 550. The later one is what the move position keeps.
    drag({500, 500}, {520, 510}, 2);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"b:0", "b:1", "b:1", "b:2"}));
    EXPECT_EQ(button->getTouchBeganPosition(), Vec2(500, 500));
    EXPECT_EQ(button->getTouchMovePosition(), Vec2(520, 510));
    EXPECT_EQ(button->getTouchEndPosition(), Vec2(520, 510));
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(WidgetTouchTest, TouchLetGoOutsideEndsAsCanceled) {
    auto button = addButton("b", {500, 500});
    int id = 7;
    // No frame runs in this test: the highlight changes while the event is handled, not when the
    // button is next drawn.
    events().touchBegan(id, {500, 500});
    EXPECT_TRUE(button->isHighlighted());
    events().touchMoved(id, {900, 900});
    // Off the button the pressed look goes, as on a real button.
    EXPECT_FALSE(button->isHighlighted());
    events().touchEnded(id, {900, 900});
    EXPECT_EQ(log.lines, (std::vector<std::string>{"b:0", "b:1", "b:3"}));
}

TEST_F(WidgetTouchTest, WidgetThatFollowsTheFingerCanEndOutsideItself) {
    auto button = addButton("b", {500, 500});
    button->setCancelOnReleaseOutside(false);
    drag({500, 500}, {1500, 1200}, 4);
    EXPECT_EQ(log.lines.back(), "b:2");
}

TEST_F(WidgetTouchTest, UnreachableWidgetsGetNothing) {
    struct Case {
        const char* what;
        std::function<void(Button&, Layout&)> make;
    };
    const Case cases[] = {
        {"hidden", [](Button& b, Layout&) { b.setVisible(false); }},
        {"parent hidden", [](Button&, Layout& p) { p.setVisible(false); }},
        {"disabled", [](Button& b, Layout&) { b.setEnabled(false); }},
        {"parent disabled", [](Button&, Layout& p) { p.setEnabled(false); }},
        {"touch off", [](Button& b, Layout&) { b.setTouchEnabled(false); }},
    };
    writePng("button.png", 200, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto parent = Layout::create();
        parent->setContentSize({2048, 1536});
        auto button = Button::create("button.png");
        button->setName("b");
        button->setPosition(500, 500);
        parent->addChild(button);
        scene->addChild(parent);
        // Hides the fixture's events() in this scope; tap is a member of the fixture and still
        // reaches the dispatcher.
        EventLog events;
        events.attach(button.get());
        c.make(*button, *parent);
        tap({500, 500});
        EXPECT_TRUE(events.lines.empty());
        // Taken off the scene so that the panel of one case cannot meet the touch of the next.
        parent->removeFromParent();
    }
}

// The back button spans 400 to 600 in x and the front one 450 to 650, so 520 lies in both. Without
// swallowing both stay part of the touch: the two began events come first, front to back, then the
// two ended events in the same order.
TEST_F(WidgetTouchTest, FrontWidgetIsAskedFirstAndSwallows) {
    auto back = addButton("back", {500, 500}, 1);
    auto front = addButton("front", {550, 500}, 2);
    tap({520, 500});
    EXPECT_EQ(log.lines, (std::vector<std::string>{"front:0", "front:2"}));

    // Raised above it, the other button is now in front.
    log.lines.clear();
    back->setLocalZOrder(3);
    tap({520, 500});
    EXPECT_EQ(log.lines, (std::vector<std::string>{"back:0", "back:2"}));

    // Without swallowing, the touch goes on to the widget behind.
    log.lines.clear();
    back->setSwallowTouches(false);
    tap({520, 500});
    EXPECT_EQ(log.lines, (std::vector<std::string>{"back:0", "front:0", "back:2", "front:2"}));
}

// Two pictures whose clear margins overlap: with its touch area set, the front one no
// longer takes touches meant for the one behind, and the area scales with the widget.
TEST_F(WidgetTouchTest, TouchAreaLeavesClearMarginsToTheNeighbour) {
    // The back button covers y 450 to 550 and the front one 530 to 630, so 540 lies in both. The
    // touch area is in the front button's own units: 30 to 100 there is 560 to 630 in the world.
    // That leaves 540 to the back button, while 565 still hits the front.
    auto back = addButton("back", {500, 500}, 1);
    auto front = addButton("front", {500, 580}, 2);
    tap({500, 540});
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.front(), "front:0");

    log.lines.clear();
    front->setTouchArea(engine::Rect(0, 30, 200, 70));
    tap({500, 540});
    EXPECT_EQ(log.lines, (std::vector<std::string>{"back:0", "back:2"}));
    log.lines.clear();
    tap({500, 565});
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.front(), "front:0");

    // At half the size (555 to 605) the clear strip is 15 units high.
    log.lines.clear();
    front->setScale(0.5f);
    // At half size a world point counts double: 565 is (565 - 555) / 0.5 = 20, below the area's
    // 30, and it is above the back button's top at 550, so nobody gets it. 575 gives 40 and hits.
    tap({500, 565});
    EXPECT_TRUE(log.lines.empty());
    tap({500, 575});
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.front(), "front:0");
}

TEST_F(WidgetTouchTest, TouchEnabledPanelBlocksWhatIsBelowIt) {
    addButton("b", {500, 500}, 0);
    auto cover = Layout::create();
    cover->setContentSize({2048, 1536});
    scene->addChild(cover, 5);
    // A panel takes no touches until it is told to.
    tap({500, 500});
    // The began and ended of the first tap. The same count after the second tap shows that the
    // panel kept that one to itself.
    EXPECT_EQ(log.lines.size(), 2u);
    cover->setTouchEnabled(true);
    tap({500, 500});
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(WidgetTouchTest, HandlerMayRemoveItsOwnButton) {
    auto button = addButton("b", {500, 500});
    bool ended = false;
    Button* raw = button.get();
    button->addTouchEventListener([&](Widget* sender, TouchEventType type) {
        if (type == TouchEventType::Ended) {
            ended = sender == raw;
            sender->removeFromParent();
        }
    });
    // Gives up the test's own reference, so the removal in the handler may destroy the button
    // while its event is still being delivered. From here on raw may only be compared, inside the
    // handler.
    button.reset();
    tap({500, 500});
    EXPECT_TRUE(ended);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    tap({500, 500});
}

TEST_F(WidgetTouchTest, PressedLookShowsPressedPictureOrEnlarges) {
    writePng("up.png", 200, 100);
    writePng("down.png", 200, 100);
    auto withPicture = Button::create("up.png", "down.png");
    withPicture->setPosition(500, 500);
    auto without = Button::create("up.png");
    without->setPosition(1500, 500);
    scene->addChild(withPicture);
    scene->addChild(without);

    events().touchBegan(1, {500, 500});
    events().touchBegan(2, {1500, 500});
    frame();
    // Refers to the live recorder, so it is good only until the next frame. The calls come in the
    // order the buttons were added.
    const auto& calls = backend_->recorder.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[0].textureKey.find("down.png"), std::string::npos);
    EXPECT_NE(calls[1].textureKey.find("up.png"), std::string::npos);
    EXPECT_GT(calls[1].bounds.size.width, 200.0f);
    // Only the look grows; what is hit stays the button's own box.
    EXPECT_FLOAT_EQ(without->getWorldBoundingBox().size.width, 200.0f);
    events().touchEnded(1, {500, 500});
    events().touchEnded(2, {1500, 500});
}

TEST_F(WidgetTouchTest, FindAndRequireWidgetsByName) {
    auto root = Layout::create();
    auto inner = Layout::create();
    auto button = Button::create();
    button->setName("deep");
    inner->addChild(button);
    root->addChild(inner);
    EXPECT_EQ(Widget::findWidget(root.get(), "deep"), button.get());
    EXPECT_EQ(Widget::findWidgetAs<Button>(root.get(), "deep"), button.get());
    EXPECT_EQ(Widget::findWidget(root.get(), "absent"), nullptr);
    // Must be asked before requireWidget, which logs the name; findWidget returns null without a
    // log line.
    EXPECT_FALSE(logged("absent"));
    EXPECT_EQ(Widget::requireWidget(root.get(), "absent", "Some.json"), nullptr);
    EXPECT_TRUE(logged("widget absent missing in Some.json"));
    // The widget exists but is a Button, not a Layout; a wrong type counts as missing and gives
    // the same message.
    EXPECT_EQ(Widget::requireWidgetAs<Layout>(root.get(), "deep", "Some.json"), nullptr);
    EXPECT_TRUE(logged("widget deep missing in Some.json"));
}

TEST_F(WidgetTouchTest, PercentPositionFollowsTheParentSize) {
    auto parent = Layout::create();
    parent->setContentSize({1000, 500});
    auto child = Widget::create();
    // The percentages are set before there is a parent and take effect once the child is added:
    // 0.25 * 1000 and 0.5 * 500 give (250, 250). They are worked out again when the parent is
    // resized, without a frame: 0.5 * 2000 by 0.1 * 1000 is 1000 × 100.
    child->setPositionPercent({0.25f, 0.5f});
    child->setSizePercent({0.5f, 0.1f});
    parent->addChild(child);
    scene->addChild(parent);
    EXPECT_EQ(child->getPosition(), Vec2(250, 250));
    parent->setContentSize({2000, 1000});
    EXPECT_EQ(child->getPosition(), Vec2(500, 500));
    EXPECT_EQ(child->getContentSize(), engine::Size(1000, 100));
}

}  // namespace

// The button starts at index 0, so two taps report 1 and then 0. The listener is told the new
// index, and only after a release on the button; setSelectedIndex changes the index silently.
TEST_F(WidgetTouchTest, ToggleButtonTurnsOnReleaseAndReportsOnlyTouches) {
    writePng("first.png", 100, 100);
    writePng("second.png", 120, 80);
    auto toggle = engine::ToggleButton::create("first.png", "second.png");
    toggle->setPosition({300, 300});
    scene->addChild(toggle);
    std::vector<int> reported;
    toggle->addToggleListener(
        [&reported](engine::ToggleButton*, int index) { reported.push_back(index); });
    tap({300, 300});
    EXPECT_EQ(toggle->getSelectedIndex(), 1);
    EXPECT_EQ(toggle->getTextureFile(), "second.png");
    tap({300, 300});
    EXPECT_EQ(toggle->getTextureFile(), "first.png");
    // A touch let go elsewhere, and a change from code, report nothing.
    events().touchBegan(40, {300, 300});
    events().touchEnded(40, {900, 900});
    toggle->setSelectedIndex(1);
    EXPECT_EQ(reported, (std::vector<int>{1, 0}));
    EXPECT_EQ(toggle->getSelectedIndex(), 1);
}
