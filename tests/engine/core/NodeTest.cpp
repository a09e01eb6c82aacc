/*
 * Checks how nodes convert between parent, world and their own space, how children are found and
 * ordered, and when the director draws again. The geometry tests work from positions, scales and
 * anchors alone, while the redraw test needs the fixture's frames.
 */
#include <gtest/gtest.h>

#include "CoreFixture.h"

using namespace engine;

TEST_F(CoreTest, BoundingBoxesInParentAndWorldSpace) {
    auto parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2);
    auto child = Node::create();
    child->setContentSize(Size(50, 20));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(10, 10);
    parent->addChild(child);
    scene->addChild(parent);

    // The anchor at the middle of 50 × 20 lies at (25, 10), so the box starts at (10 - 25, 10 -
    // 10).
    EXPECT_EQ(child->getBoundingBox(), Rect(-15, 0, 50, 20));
    // The parent doubles and shifts the box: 100 + 2 × -15 = 70 and 200 + 2 × 0 = 200.
    EXPECT_EQ(child->getWorldBoundingBox(), Rect(70, 200, 100, 40));
    Vec2 local = child->convertToNodeSpace(Vec2(120, 220));
    // Node space starts at the box's corner and not at the anchor: (120 - 100) / 2 = 10, and 10 -
    // (-15) = 25.
    EXPECT_NEAR(local.x, 25, 1e-4);
    EXPECT_NEAR(local.y, 10, 1e-4);
}

TEST_F(CoreTest, RotationIsClockwise) {
    auto node = Node::create();
    node->setContentSize(Size(10, 0));
    node->setRotation(90);
    Vec2 tip = node->convertToWorldSpace(Vec2(10, 0));
    EXPECT_NEAR(tip.x, 0, 1e-4);
    // With y pointing up, a clockwise quarter turn takes the tip from the right to below the
    // origin.
    EXPECT_NEAR(tip.y, -10, 1e-4);
}

TEST_F(CoreTest, TagsNamesAndZOrder) {
    auto a = Node::create();
    auto b = Node::create();
    auto c = Node::create();
    scene->addChild(a, 3, 11);
    scene->addChild(b, 1, "bee");
    scene->addChild(c, 1);
    EXPECT_EQ(scene->getChildByTag(11), a.get());
    EXPECT_EQ(scene->getChildByName("bee"), b.get());
    const auto& sorted = scene->sortedChildren();
    ASSERT_EQ(sorted.size(), 3u);
    // b and c share z 1 and keep the order in which they were added; a has z 3 and comes last.
    EXPECT_EQ(sorted[0].get(), b.get());
    EXPECT_EQ(sorted[1].get(), c.get());
    EXPECT_EQ(sorted[2].get(), a.get());
    c->setName("deep");
    EXPECT_EQ(scene->findByName("deep"), c.get());
}

TEST_F(CoreTest, FailedInitGivesNull) {
    struct Refusing : Node {
        bool init() override { return false; }
    };
    EXPECT_EQ(makeNode<Refusing>(), nullptr);
}

TEST_F(CoreTest, NothingRedrawnWhenNothingChanged) {
    auto& director = Director::instance();
    auto node = Node::create();
    scene->addChild(node);
    // Draws the change made by addChild first, so the count taken next is a steady baseline.
    frame();
    auto drawn = director.getDrawnFrames();
    advance(1.0);
    EXPECT_EQ(director.getDrawnFrames(), drawn);
    node->setPosition(5, 5);
    frame();
    EXPECT_EQ(director.getDrawnFrames(), drawn + 1);
}
