/*
 * Sends touches and keys straight to the event dispatcher and checks which listeners hear them and
 * in what order. touchBox() builds nodes whose listeners write to a shared trace, and the tests
 * place them in the scene at chosen depths. Listeners are tied to nodes, so the node's place in
 * the tree decides whether and when they are asked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/core/EventDispatcher.h"

using namespace engine;

namespace {

// A node that claims touches inside its box and records them.
std::shared_ptr<Node> touchBox(std::vector<std::string>& trace, const std::string& name, Rect box,
                               bool swallow) {
    auto node = Node::create();
    node->setPosition(box.origin);
    node->setContentSize(box.size);
    // The listener captures a raw pointer, since a shared one would let the listener keep its own
    // node alive. The trace is captured by reference and must outlive the listener's use.
    Node* raw = node.get();
    TouchListener listener;
    listener.swallowTouches = swallow;
    listener.onTouchBegan = [&trace, name, raw](const Touch& t) {
        if (!raw->getWorldBoundingBox().containsPoint(t.location)) {
            // Returning false leaves the touch unclaimed, and this listener then gets no end for
            // it either.
            return false;
        }
        trace.push_back(name + " began");
        return true;
    };
    listener.onTouchEnded = [&trace, name](const Touch&) { trace.push_back(name + " ended"); };
    Director::instance().getEventDispatcher().addTouchListener(raw, listener);
    return node;
}

}  // namespace

TEST_F(CoreTest, TouchesGoFrontToBackAndSwallowingStopsThem) {
    std::vector<std::string> trace;
    auto& events = Director::instance().getEventDispatcher();
    auto back = touchBox(trace, "back", Rect(0, 0, 500, 500), false);
    auto front = touchBox(trace, "front", Rect(100, 100, 100, 100), false);
    auto top = touchBox(trace, "top", Rect(100, 100, 100, 100), true);
    scene->addChild(back, 0);
    // Added second but with the highest z, so being asked first cannot come from the order of
    // adding.
    scene->addChild(top, 5);
    scene->addChild(front, 1);

    events.touchBegan(0, Vec2(150, 150));
    events.touchEnded(0, Vec2(150, 150));
    EXPECT_EQ(trace, (std::vector<std::string>{"top began", "top ended"}));

    trace.clear();
    top->setVisible(false);
    // The test still holds the node, so this shows that leaving the tree is enough to silence a
    // listener.
    top->removeFromParent();
    events.touchBegan(0, Vec2(150, 150));
    events.touchEnded(0, Vec2(150, 150));
    EXPECT_EQ(trace,
              (std::vector<std::string>{"front began", "back began", "front ended", "back ended"}));

    trace.clear();
    // This point lies in the 500 × 500 box but outside the front one, which ends at 200, so only
    // "back" claims the touch.
    events.touchBegan(0, Vec2(400, 400));
    events.touchEnded(0, Vec2(400, 400));
    EXPECT_EQ(trace, (std::vector<std::string>{"back began", "back ended"}));
}

TEST_F(CoreTest, ChildIsInFrontOfItsParentUnlessNegativeZ) {
    std::vector<std::string> trace;
    auto& events = Director::instance().getEventDispatcher();
    auto parent = touchBox(trace, "parent", Rect(0, 0, 500, 500), true);
    auto above = touchBox(trace, "above", Rect(0, 0, 100, 100), true);
    auto below = touchBox(trace, "below", Rect(0, 0, 500, 500), true);
    parent->addChild(above, 1);
    parent->addChild(below, -1);
    scene->addChild(parent);
    events.touchBegan(0, Vec2(50, 50));
    events.touchBegan(1, Vec2(300, 300));
    // Touch 0 at (50, 50) is inside all three boxes and stops at the child with z 1. Touch 1 at
    // (300, 300) misses that child and stops at the parent, which comes before its child with z
    // -1.
    EXPECT_EQ(trace, (std::vector<std::string>{"above began", "parent began"}));
}

TEST_F(CoreTest, BackKeyReachesRunningListenersOnly) {
    std::vector<int> released;
    auto& events = Director::instance().getEventDispatcher();
    auto node = Node::create();
    KeyboardListener keys;
    keys.onKeyReleased = [&](int code) { released.push_back(code); };
    events.addKeyboardListener(node.get(), keys);
    events.keyReleased(KeyCode::Back);
    // The node is not in the running scene yet, so its listener is passed over.
    EXPECT_TRUE(released.empty());
    scene->addChild(node);
    events.keyReleased(KeyCode::Back);
    // The listener receives the key as an integer, and 6 is the value of KeyCode::Back.
    EXPECT_EQ(released, std::vector<int>{6});
}
