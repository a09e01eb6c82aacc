/*
 * Checks that an animation built from image files shows the right texture on a sprite at each
 * moment, and that missing files or unusable patterns only shorten it. The tests write small
 * images, put a sprite on stage and step virtual time with frame(), then identify the visible
 * frame by its texture key.
 */
#include "engine/gfx/Animate.h"

#include "GfxTest.h"
#include "engine/core/Actions.h"
#include "engine/gfx/Animation.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/Texture.h"

using engine::Animate;
using engine::Animation;
using engine::Sprite;

class AnimateTest : public GfxTest {
  protected:
    std::string frameKey(const Sprite& sprite) {
        return sprite.getTexture() ? sprite.getTexture()->key() : std::string("(none)");
    }
};

TEST_F(AnimateTest, ShowsEachFrameForItsDelayAndRepeats) {
    std::vector<std::string> paths;
    for (int i = 1; i <= 3; ++i) {
        // Each image has its own width, 10, 20 or 30, so the sprite's size also tells which frame
        // is showing.
        paths.push_back(writePng("loading_" + std::to_string(i) + ".png", 10 * i, 10));
    }
    auto animation = Animation::createNumbered("loading_%d.png", 1, 3, 0.1f);
    ASSERT_EQ(animation->getFrameCount(), 3u);
    auto animate = Animate::create(animation);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.3f);

    auto sprite = Sprite::create();
    stage(sprite);
    sprite->runAction(engine::RepeatForever::create(animate));
    // The first frame appears as soon as the action starts, before any time has passed.
    EXPECT_EQ(frameKey(*sprite), paths[0]);

    // Virtual time in steps of 0.05 s: frame k shows during [0.1 k, 0.1 (k + 1)).
    const char* expected[] = {"1", "2", "2", "3", "3", "1", "1", "2"};
    for (int step = 0; step < 8; ++step) {
        // A frame's end belongs to the next one: 0.10 s already shows image 2, and 0.30 s wraps
        // round to image 1.
        frame(0.05f);
        std::string want = dir_ + "/loading_" + expected[step] + ".png";
        EXPECT_EQ(frameKey(*sprite), want) << "after " << (step + 1) * 0.05 << " s";
    }
    // After 0.4 s the second round is 0.1 s old, so image 2 is showing and the sprite has taken
    // its size.
    EXPECT_EQ(sprite->getContentSize(), engine::Size(20, 10));
}

TEST_F(AnimateTest, MissingFramesAreLeftOutAndLogged) {
    writePng("a.png", 4, 4);
    writePng("c.png", 4, 4);
    auto animation = Animation::createWithFiles({"a.png", "b.png", "c.png"}, 0.2f);
    EXPECT_EQ(animation->getFrameCount(), 2u);
    // Only the two frames that were found count: 2 × 0.2 s.
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.4f);
    EXPECT_TRUE(logged("b.png"));

    logs_.clear();
    // A pattern without a number field gives no frames, rather than the same file three times.
    EXPECT_EQ(Animation::createNumbered("static.png", 1, 3, 0.1f)->getFrameCount(), 0u);
    EXPECT_TRUE(logged("static.png"));

    // An empty animation on a sprite, or an animation on a node that is no sprite, is
    // harmless.
    auto sprite = Sprite::create("a.png");
    stage(sprite);
    sprite->runAction(Animate::create(Animation::create(0.1f)));
    auto node = engine::Node::create();
    sprite->addChild(node);
    node->runAction(Animate::create(animation));
    // 0.5 s is longer than the 0.4 s animation, so both actions have ended.
    frame(0.5f);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST(AnimationNames, NumberedPatternsAreFilledByHand) {
    struct Case {
        const char* pattern;
        int number;
        const char* name;
    } cases[] = {
        {"loading_%d.png", 7, "loading_7.png"},
        {"star%02d.png", 3, "star03.png"},
        {"star%02d.png", 123, "star123.png"},
        {"100%_%d.png", 5, "100%_5.png"},
        {"%s_%n.png", 1, ""},
        {"plain.png", 1, ""},
    };
    for (const Case& c : cases) {
        // "%02d" pads to at least two digits and never cuts, so 123 stays whole. A "%" that starts
        // no number field is copied as it is when a "%d" follows later, and a pattern without a
        // usable number field gives an empty name.
        EXPECT_EQ(Animation::numberedName(c.pattern, c.number), c.name) << c.pattern;
    }
}
