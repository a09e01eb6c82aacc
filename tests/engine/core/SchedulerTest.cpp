/*
 * Checks when timers on nodes fire, and that pausing, leaving the tree or being destroyed stops
 * them. Timers are driven by the frames the tests draw, and a timer belongs to its node, so the
 * node's state decides whether it runs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CoreFixture.h"

using namespace engine;

TEST_F(CoreTest, RepeatingTimerFiresOnTheSecondAndPauseDelaysIt) {
    std::vector<double> firedAt;
    double clock = 0;
    scene->schedule([&](float) { firedAt.push_back(clock); }, 1.0f, "second");
    for (int i = 0; i < 180; ++i) {
        // The clock moves before the frame is drawn, so a callback reads the time at the end of
        // its own frame.
        clock += 1.0 / 60;
        frame();
    }
    ASSERT_EQ(firedAt.size(), 3u);
    // A timer late by one frame would be off by about 0.017, far outside this tolerance.
    EXPECT_NEAR(firedAt[0], 1.0, 1e-9);
    EXPECT_NEAR(firedAt[1], 2.0, 1e-9);
    EXPECT_NEAR(firedAt[2], 3.0, 1e-9);

    scene->pause();
    for (int i = 0; i < 120; ++i) {
        clock += 1.0 / 60;
        frame();
    }
    EXPECT_EQ(firedAt.size(), 3u);
    scene->resume();
    for (int i = 0; i < 60; ++i) {
        clock += 1.0 / 60;
        frame();
    }
    ASSERT_EQ(firedAt.size(), 4u);
    // Paused right after firing at 3 s, the timer has its whole interval left: 3 + 2 s paused + 1
    // = 6.
    EXPECT_NEAR(firedAt[3], 6.0, 1e-9);
}

TEST_F(CoreTest, OneShotFiresOnceAndKeysReplace) {
    int a = 0;
    int b = 0;
    scene->scheduleOnce([&](float) { ++a; }, 0.5f, "k");
    scene->scheduleOnce([&](float) { ++b; }, 0.5f, "k");
    advance(2.0);
    // Both use the key "k", so the second call replaces the first before it can fire.
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(scene->isScheduled("k"));
}

TEST_F(CoreTest, TimerMayUnscheduleItselfAndDestroyItsNode) {
    auto child = Node::create();
    scene->addChild(child);
    int fired = 0;
    Node* raw = child.get();
    child->schedule(
        [&, raw](float) {
            ++fired;
            raw->unschedule("t");
            // With the test's reference dropped below, this may destroy the node, and its timer,
            // while the callback is still running.
            raw->removeFromParent();
        },
        0.1f, "t");
    child.reset();
    advance(1.0);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(CoreTest, NodeOffTheTreeKeepsItsTimersPaused) {
    auto loose = Node::create();
    int fired = 0;
    loose->schedule([&](float) { ++fired; }, 0.1f, "t");
    advance(1.0);
    EXPECT_EQ(fired, 0);
    scene->addChild(loose);
    advance(0.5);
    EXPECT_GT(fired, 0);
    loose->removeFromParent();
    int before = fired;
    advance(1.0);
    EXPECT_EQ(fired, before);
}

TEST_F(CoreTest, DestroyedNodeGetsNoCallback) {
    int fired = 0;
    {
        auto child = Node::create();
        scene->addChild(child);
        child->schedule([&](float) { ++fired; }, 0.1f, "t");
        child->removeFromParent();
    }
    advance(1.0);
    EXPECT_EQ(fired, 0);
    // The last reference went at the end of the block, and the node's timer left the scheduler
    // with it.
    EXPECT_EQ(Director::instance().getScheduler().timerCount(), 0u);
}
