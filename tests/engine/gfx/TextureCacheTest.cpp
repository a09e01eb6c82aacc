/*
 * Checks how pictures enter the texture cache, under which names they are found, and when they
 * leave. A picture loaded from a file is kept under both its short name and its full path, while
 * downloaded bytes are kept under a key chosen by the caller. Entries go by removal, by a sweep of
 * unused pictures, by a new backend, or by a change of scene. The tests compare shared pointers to
 * tell a cached texture from a newly loaded one.
 */
#include "engine/gfx/TextureCache.h"

#include "GfxTest.h"
#include "engine/core/Actions.h"
#include "engine/gfx/Animate.h"
#include "engine/gfx/Animation.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/Texture.h"

using engine::Size;
using engine::TextureCache;

class TextureCacheTest : public GfxTest {};

TEST_F(TextureCacheTest, LoadsAPictureOnceAndFindsItByNameAndByFullPath) {
    std::string path = writePng("star.png", 12, 7);
    auto& cache = TextureCache::instance();

    auto texture = cache.addImage("star.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->size(), Size(12, 7));
    // Equal pointers prove that the same texture came back; a second decode would have produced
    // another object.
    EXPECT_EQ(cache.addImage("star.png"), texture);
    EXPECT_EQ(cache.addImage(path), texture);
    EXPECT_EQ(cache.getTextureForKey("star.png"), texture);
    EXPECT_EQ(cache.getTextureForKey(path), texture);
    EXPECT_TRUE(logs_.empty());
}

TEST_F(TextureCacheTest, MissingOrUndecodablePictureGivesNullAndOneLogLine) {
    write("broken.png", "this is not a picture");
    struct Case {
        const char* name;
    } cases[] = {{"absent.png"}, {"broken.png"}, {""}};
    for (const Case& c : cases) {
        // Emptied for each case, so that the count of one line belongs to this load alone.
        logs_.clear();
        EXPECT_EQ(TextureCache::instance().addImage(c.name), nullptr) << c.name;
        ASSERT_EQ(logs_.size(), 1u) << c.name;
        EXPECT_NE(logs_[0].find(c.name), std::string::npos) << logs_[0];
        EXPECT_EQ(TextureCache::instance().getTextureForKey(c.name), nullptr);
    }
}

TEST_F(TextureCacheTest, DownloadedBytesRegisterUnderTheKeyOnlyWhenTheyDecode) {
    auto& cache = TextureCache::instance();
    // The second argument is picture data, not a file name. Bytes that do not decode must leave
    // the key unregistered.
    EXPECT_EQ(cache.addImage("avatar", std::string("<html>404</html>")), nullptr);
    EXPECT_EQ(cache.getTextureForKey("avatar"), nullptr);
    EXPECT_TRUE(logged("avatar"));

    auto first = cache.addImage("avatar", png(30, 20));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->size(), Size(30, 20));
    EXPECT_EQ(cache.getTextureForKey("avatar"), first);

    // A later bad download leaves the good picture in place; a good one replaces it.
    EXPECT_EQ(cache.addImage("avatar", std::string("\x89PNG", 4)), nullptr);
    EXPECT_EQ(cache.getTextureForKey("avatar"), first);
    auto second = cache.addImage("avatar", png(8, 8));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(cache.getTextureForKey("avatar"), second);
}

TEST_F(TextureCacheTest, RemovingForgetsEveryNameOfTheTexture) {
    std::string path = writePng("a.png", 4, 4);
    writePng("b.png", 4, 4);
    auto& cache = TextureCache::instance();
    // The test keeps this texture alive, so a fresh load cannot land on the same address and the
    // inequality below really shows a second texture.
    auto a = cache.addImage("a.png");
    cache.addImage("b.png");

    cache.removeTextureForKey("a.png");
    EXPECT_EQ(cache.getTextureForKey("a.png"), nullptr);
    // Removal by the short name also drops the entry for the full path, so neither spelling can
    // bring back the old texture.
    EXPECT_EQ(cache.getTextureForKey(path), nullptr);
    EXPECT_NE(cache.getTextureForKey("b.png"), nullptr);
    // Loaded afresh, not the forgotten one.
    EXPECT_NE(cache.addImage("a.png"), a);

    cache.removeAllTextures();
    EXPECT_EQ(cache.size(), 0u);
}

TEST_F(TextureCacheTest, ANewBackendStartsAnEmptyCache) {
    writePng("a.png", 4, 4);
    ASSERT_NE(TextureCache::instance().addImage("a.png"), nullptr);
    // Textures belong to the backend that made them, so the cache must not hand old ones to the
    // new one. From here on backend_ still points at the earlier backend, and drawn() would not
    // describe this one.
    engine::Director::instance().setBackend(std::make_unique<RecordingBackend>());
    EXPECT_EQ(TextureCache::instance().getTextureForKey("a.png"), nullptr);
}

// Sets three kinds of picture against one sweep: one held by a living sprite, one whose sprite is
// gone, and one registered from bytes.
TEST_F(TextureCacheTest, UnusedPicturesGoButHeldAndRegisteredOnesStay) {
    auto& cache = TextureCache::instance();
    writePng("kept.png", 4, 4);
    writePng("dropped.png", 4, 4);
    auto kept = engine::Sprite::create("kept.png");
    {
        // The sprite ends with this block, which leaves the cache as the last holder of its
        // picture.
        auto dropped = engine::Sprite::create("dropped.png");
        ASSERT_NE(dropped->getTexture(), nullptr);
    }
    // Nobody keeps the returned texture, yet it must survive: it came from bytes, so there is no
    // file to load it from again.
    ASSERT_NE(cache.addImage("downloaded", png(2, 2)), nullptr);
    cache.removeUnusedTextures();
    EXPECT_NE(cache.getTextureForKey("kept.png"), nullptr);
    EXPECT_EQ(cache.getTextureForKey("dropped.png"), nullptr);
    EXPECT_NE(cache.getTextureForKey("downloaded"), nullptr);
}

// The loading screen's case: a scene whose sprite plays a frame animation is replaced. Its
// pictures must be gone from the cache in the frame of the change, not linger on through
// the action that showed them or through the director's look at the scene it left.
TEST_F(TextureCacheTest, AReplacedScenesAnimationFramesLeaveWithIt) {
    auto& cache = TextureCache::instance();
    for (int i = 1; i <= 5; ++i) {
        writePng("frame_" + std::to_string(i) + ".png", 4, 4);
    }
    writePng("next.png", 4, 4);
    auto& director = engine::Director::instance();
    {
        // The block releases the test's own pointers to scene, sprite and animation. Otherwise
        // they would keep the frames in use and the test could not see whether the engine lets go.
        auto first = engine::Scene::create();
        auto sprite = engine::Sprite::create();
        first->addChild(sprite);
        auto animation = engine::Animation::createNumbered("frame_%d.png", 1, 5, 0.1f);
        sprite->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
        director.runWithScene(first);
    }
    // Half of one 0.1 s animation frame, so the action is under way when the scene is replaced.
    director.drawScene(0.05f);
    EXPECT_EQ(cache.size(), 10u) << "five frames, each under its name and its full path";

    auto next = engine::Scene::create();
    next->addChild(engine::Sprite::create("next.png"));
    director.replaceScene(next);
    // The change is applied before the actions step: nothing else lets the frames go.
    director.drawScene(0.05f);
    // Only next.png remains, counted once for its name and once for its full path.
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_NE(cache.getTextureForKey("next.png"), nullptr);
    EXPECT_EQ(cache.getTextureForKey("frame_1.png"), nullptr);
}
