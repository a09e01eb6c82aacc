/*
 * Checks sprites and colour layers by staging them and reading the recorded draw calls. A sprite
 * takes its content size from its texture or chosen part of it, and the anchor then decides where
 * the quad lies around the position. Colour and opacity reach the renderer as a tint, with the
 * parent's opacity included. A sprite without a texture is valid, has no size and draws nothing.
 */
#include "engine/gfx/Sprite.h"

#include "GfxTest.h"
#include "engine/gfx/LayerColor.h"
#include "engine/gfx/Texture.h"

using engine::Color3B;
using engine::Color4B;
using engine::LayerColor;
using engine::Rect;
using engine::Size;
using engine::Sprite;
using engine::Vec2;
using Kind = engine::RecordingRenderer::DrawCall::Kind;

// Adds nothing to the shared fixture; the name only groups these tests.
class SpriteTest : public GfxTest {};

TEST_F(SpriteTest, DrawsItsPictureCentredOnItsPositionWithTintOpacityAndFlip) {
    std::string path = writePng("ball.png", 40, 20);
    auto sprite = Sprite::create("ball.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(40, 20));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    sprite->setPosition(100, 200);
    sprite->setColor(Color3B{255, 0, 128});
    sprite->setFlippedX(true);

    auto parent = engine::Node::create();
    parent->setOpacity(128);
    parent->addChild(sprite);
    sprite->setOpacity(128);
    stage(parent);

    ASSERT_EQ(drawn().size(), 1u);
    const auto& call = drawn()[0];
    EXPECT_EQ(call.kind, Kind::Texture);
    EXPECT_EQ(call.textureKey, path);
    EXPECT_EQ(call.source, Rect(0, 0, 40, 20));
    // The anchor is the middle, so the corner lies half a picture back: 100 - 20 = 80 and 200 - 10
    // = 190.
    EXPECT_EQ(call.bounds, Rect(80, 190, 40, 20));
    EXPECT_EQ(call.tint.r, 255);
    EXPECT_EQ(call.tint.g, 0);
    EXPECT_EQ(call.tint.b, 128);
    // Opacities multiply down the tree: 128 * 128 / 255 is about 64. The tolerance of 1 leaves
    // room for rounding.
    EXPECT_NEAR(call.tint.a, 64, 1);
    EXPECT_TRUE(call.flipX);
    EXPECT_FALSE(call.flipY);
}

TEST_F(SpriteTest, MissingPictureGivesAnEmptySpriteAndALogLine) {
    auto sprite = Sprite::create("nowhere.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find("nowhere.png"), std::string::npos);
    stage(sprite);
    EXPECT_TRUE(drawn().empty());
}

TEST_F(SpriteTest, TextureRectAndTextureChangesSetTheContentSize) {
    writePng("sheet.png", 64, 32);
    writePng("small.png", 5, 6);
    auto sprite = Sprite::create("sheet.png");
    sprite->setTextureRect(Rect(16, 8, 10, 12));
    EXPECT_EQ(sprite->getContentSize(), Size(10, 12));
    // The corner anchor puts the quad at the origin, so its bounds show only the size of the
    // chosen part.
    sprite->setAnchorPoint({0, 0});
    stage(sprite);
    ASSERT_EQ(drawn().size(), 1u);
    EXPECT_EQ(drawn()[0].source, Rect(16, 8, 10, 12));
    EXPECT_EQ(drawn()[0].bounds, Rect(0, 0, 10, 12));

    sprite->setTexture("small.png");
    EXPECT_EQ(sprite->getContentSize(), Size(5, 6));
    // A new picture also resets the texture rectangle. The old one, 10 by 12 at (16, 8), would lie
    // outside a picture of 5 by 6.
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 5, 6));
    // The typed empty pointer selects the overload taking a texture; a bare nullptr could also
    // convert to a string.
    sprite->setTexture(std::shared_ptr<engine::Texture>());
    EXPECT_EQ(sprite->getContentSize(), Size(0, 0));

    auto empty = Sprite::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getTexture(), nullptr);
    auto fromTexture =
        Sprite::createWithTexture(engine::TextureCache::instance().addImage("small.png"));
    EXPECT_EQ(fromTexture->getContentSize(), Size(5, 6));
}

TEST_F(SpriteTest, ColourLayerFillsTheVisibleAreaFromItsCorner) {
    auto layer = LayerColor::create(Color4B{10, 20, 30, 200});
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(layer->getContentSize(), engine::Director::instance().getVisibleSize());
    // The alpha of the creation colour becomes the layer's opacity.
    EXPECT_EQ(layer->getOpacity(), 200);

    auto box = LayerColor::create(Color4B{1, 2, 3, 255}, 50, 40);
    box->setPosition(10, 10);
    // This replaces the alpha of 255 from the creation colour, so the fill is recorded with alpha
    // 51.
    box->setOpacity(51);
    auto root = engine::Node::create();
    root->addChild(layer);
    root->addChild(box);
    stage(root);

    ASSERT_EQ(drawn().size(), 2u);
    EXPECT_EQ(drawn()[0].kind, Kind::Fill);
    // The visible area is 2048 by 1536 although the backend was made 1024 by 768: the layer is
    // measured in the director's units, not the backend's.
    EXPECT_EQ(drawn()[0].bounds, Rect(0, 0, 2048, 1536));
    EXPECT_EQ(drawn()[0].tint, (Color4B{10, 20, 30, 200}));
    EXPECT_EQ(drawn()[1].bounds, Rect(10, 10, 50, 40));
    EXPECT_EQ(drawn()[1].tint, (Color4B{1, 2, 3, 51}));
}
