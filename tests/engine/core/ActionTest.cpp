/*
 * Runs actions on nodes in the fixture's scene and checks positions, calls and the number of
 * running actions at chosen moments. Time passes only through advance(), which draws frames of
 * 1/60 s.
 */
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "engine/core/Actions.h"

using namespace engine;

TEST_F(CoreTest, ActionEndsExactlyAtItsDuration) {
    auto node = Node::create();
    scene->addChild(node);
    node->runAction(MoveTo::create(0.5f, Vec2(300, 0)));
    // 15 frames are half of the 0.5 s, so the node is half way to 300.
    advance(0.25);
    EXPECT_NEAR(node->getPositionX(), 150, 0.01);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    advance(0.25);
    EXPECT_FLOAT_EQ(node->getPositionX(), 300);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(CoreTest, SequenceHandsOnTheTimeAndCallsInOrder) {
    auto node = Node::create();
    scene->addChild(node);
    std::vector<int> calls;
    node->runAction(Sequence::create(
        MoveBy::create(0.5f, Vec2(10, 0)), CallFunc::create([&] { calls.push_back(1); }),
        DelayTime::create(0.5f), CallFunc::create([&] { calls.push_back(2); }),
        ScaleTo::create(0.0f, 2.0f), FlipX::create(true)));
    advance(0.5);
    EXPECT_EQ(calls, std::vector<int>{1});
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    advance(0.5);
    // At 1.0 s the second delay ends, and the second call, the ScaleTo of zero length and the flip
    // all take effect in that same frame.
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
    EXPECT_TRUE(node->isFlippedX());
}

TEST_F(CoreTest, RepeatForeverRestartsAndStopsWithItsNode) {
    int calls = 0;
    {
        auto node = Node::create();
        scene->addChild(node);
        node->runAction(RepeatForever::create(
            Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++calls; }))));
        // 60 frames hold four rounds of 15 frames each, with no frame lost at a restart.
        advance(1.0);
        EXPECT_EQ(calls, 4);
        node->removeFromParent();
    }
    advance(1.0);
    EXPECT_EQ(calls, 4);
}

TEST_F(CoreTest, CallFuncMayRemoveItsOwnTarget) {
    auto node = Node::create();
    scene->addChild(node);
    Node* raw = node.get();
    node->runAction(Sequence::create(CallFunc::create([raw] { raw->removeFromParent(); }),
                                     MoveBy::create(1.0f, Vec2(5, 5))));
    // Drops the test's own reference, so the removal inside the callback can destroy the node
    // while its sequence is still being stepped.
    node.reset();
    advance(1.0);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}
