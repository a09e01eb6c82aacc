/*
 * Checks particle systems from the description file to the drawn quads. A file is written beside
 * its texture, loaded into a system and staged, and frames of chosen length then move it on.
 * Particle state is compared with motion worked out by hand, and the draw calls with that state.
 * Files with unusable required fields must give an empty system and a single log line, whereas
 * numbers that are merely too large are limited and optional fields fall back to defaults.
 */
#include "engine/gfx/ParticleSystem.h"

#include "GfxTest.h"
#include "engine/core/Random.h"

using engine::BlendMode;
using engine::ParticleSystem;

namespace {

// The variances given are zero, so the motion can be calculated exactly. Other tests derive their
// bad files by replacing exact pieces of this text, so its spacing matters to them.
const char* kBurst = R"({
  "format": "veltaro-particles", "version": 1,
  "texture": "spark.png",
  "duration": 0.5, "maxParticles": 5, "emissionRate": 100,
  "life": 1.0, "lifeVar": 0,
  "angle": 90, "angleVar": 0,
  "speed": 100, "speedVar": 0,
  "gravity": { "x": 0, "y": -50 },
  "startSize": 10, "endSize": 2,
  "startColor": { "r": 1, "g": 0.5, "b": 0, "a": 1 },
  "endColor": { "r": 1, "g": 0.5, "b": 0, "a": 0 },
  "blendAdditive": true
})";

}  // namespace

class ParticleSystemTest : public GfxTest {};

// Takes one burst through its whole life: loading, filling up, flying, stopping emission, and
// leaving the scene once its last particle is gone.
TEST_F(ParticleSystemTest, ReadsTheFileEmitsUpToTheLimitAndFinishes) {
    engine::seedRandom(7);
    std::string texture = writePng("spark.png", 16, 16);
    write("burst.plist", kBurst);
    auto system = ParticleSystem::create("burst.plist");
    ASSERT_TRUE(system->isLoaded());
    const auto& config = system->getConfig();
    EXPECT_EQ(config.texture, "spark.png");
    EXPECT_EQ(config.maxParticles, 5);
    EXPECT_FLOAT_EQ(config.gravity.y, -50);
    EXPECT_FLOAT_EQ(config.startColor.g, 0.5f);
    EXPECT_FLOAT_EQ(config.endColor.a, 0);
    EXPECT_FLOAT_EQ(config.endSizeVar, 0);  // a default
    EXPECT_TRUE(config.blendAdditive);
    system->setPosition(300, 400);
    system->setAutoRemoveOnFinish(true);
    auto scene = stage(system);

    frame(0.1f);
    // A rate of 100 over 0.1 s would give 10 births, but maxParticles stops them at 5.
    EXPECT_EQ(system->getParticleCount(), 5u);
    frame(0.1f);
    const auto& p = system->getParticles()[0];
    // 0.1 s of flight straight up, slowed by gravity: v = 100 - 50 * 0.1.
    EXPECT_NEAR(p.velocity.y, 95, 1e-3);
    // The new velocity is used for the move: 95 * 0.1 = 9.5. The particles were born in the
    // previous frame and did not move in it.
    EXPECT_NEAR(p.position.y, 9.5, 1e-3);
    // Size runs from 10 to 2 over a life of 1 s, so after 0.1 s it is 9.2.
    EXPECT_NEAR(p.size, 10 - 8 * 0.1, 1e-3);
    ASSERT_EQ(drawn().size(), 5u);
    EXPECT_EQ(drawn()[0].textureKey, texture);
    EXPECT_EQ(drawn()[0].blend, BlendMode::Additive);
    // Centred on the particle, in the system's space.
    EXPECT_NEAR(drawn()[0].bounds.midX(), 300, 1e-3);
    // The system stands at y 400, and the particle has risen 9.5 above it.
    EXPECT_NEAR(drawn()[0].bounds.midY(), 409.5, 1e-3);
    EXPECT_NEAR(drawn()[0].bounds.size.width, 9.2, 1e-3);

    // Four more steps bring the total to about 0.6 s, past the duration of 0.5.
    for (int i = 0; i < 4; ++i) {
        frame(0.1f);
    }
    EXPECT_FALSE(system->isActive());
    // Emission has ended, but particles with a life of 1 s are still flying, so the system is not
    // finished yet.
    EXPECT_FALSE(system->isFinished());
    // Runs until the system takes itself out of the scene. The limit of 12 frames keeps a system
    // that never leaves from hanging the test.
    for (int i = 0; i < 12 && system->getParent(); ++i) {
        frame(0.1f);
    }
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_TRUE(system->isFinished());
}

TEST_F(ParticleSystemTest, BadFilesGiveAnEmptySystemAndOneLogLine) {
    // The texture exists, so a refusal is due to the changed field and not to a missing picture.
    writePng("spark.png", 16, 16);
    // The text is taken by value, so kBurst itself stays untouched. The piece to replace must
    // occur in it, as the result of find is used unchecked.
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    struct Case {
        const char* file;
        std::string text;
    } cases[] = {
        {"notjson.plist", "<plist><dict/></plist>"},
        {"array.plist", "[1, 2]"},
        {"format.plist", replaced(kBurst, "veltaro-particles", "cocos")},
        {"version.plist", replaced(kBurst, "\"version\": 1", "\"version\": 2")},
        {"notexture.plist", replaced(kBurst, "\"texture\"", "\"picture\"")},
        {"max.plist", replaced(kBurst, "\"maxParticles\": 5", "\"maxParticles\": -5")},
        {"rate.plist", replaced(kBurst, "\"emissionRate\": 100", "\"emissionRate\": -1")},
        {"lifetype.plist", replaced(kBurst, "\"life\": 1.0", "\"life\": \"long\"")},
        {"colour.plist", replaced(kBurst, "\"r\": 1, \"g\": 0.5, \"b\": 0, \"a\": 1", "\"r\": 1")},
        {"nul.plist", replaced(kBurst, "spark.png", "\\u0000spark.png")},
        {"deep.plist", replaced(kBurst, "\"version\": 1", "\"deep\": " + std::string(200000, '['))},
    };
    for (const Case& c : cases) {
        write(c.file, c.text);
        logs_.clear();
        auto system = ParticleSystem::create(c.file);
        ASSERT_NE(system, nullptr) << c.file;
        EXPECT_FALSE(system->isLoaded()) << c.file;
        // Checked before staging, so the one line comes from loading alone.
        ASSERT_EQ(logs_.size(), 1u) << c.file;
        EXPECT_NE(logs_[0].find(c.file), std::string::npos) << logs_[0];
        stage(system);
        frame(0.5f);
        EXPECT_EQ(system->getParticleCount(), 0u) << c.file;
    }
    logs_.clear();
    EXPECT_FALSE(ParticleSystem::create("absent.plist")->isLoaded());
    EXPECT_TRUE(logged("absent.plist"));
}

// Covers values that do not spoil a file: excessive counts and rates are cut to the limits in
// ParticleConfig, and optional fields that are absent or of the wrong type take defaults.
TEST_F(ParticleSystemTest, OutOfRangeNumbersAreClampedAndOptionalFieldsDefault) {
    writePng("spark.png", 16, 16);
    write("huge.plist", R"({"format": "veltaro-particles", "version": 1, "texture": "spark.png",
        "maxParticles": 100000000, "emissionRate": 10, "life": -3, "startSize": 4,
        "startColor": {"r": 2, "g": 0, "b": 0, "a": 1}, "speed": "fast"})");
    auto system = ParticleSystem::create("huge.plist");
    ASSERT_TRUE(system->isLoaded());
    const auto& config = system->getConfig();
    EXPECT_EQ(config.maxParticles, engine::ParticleConfig::kMostParticles);
    // No duration was given, and the default of -1 lets the system emit without end, which is why
    // it is still active below.
    EXPECT_FLOAT_EQ(config.duration, -1);
    EXPECT_FLOAT_EQ(config.angle, 90);
    // Speed is optional, so the text in its place counts as absent. The same mistake in life, a
    // required field, refuses the file.
    EXPECT_FLOAT_EQ(config.speed, 0);
    EXPECT_FLOAT_EQ(config.endColor.r, 2);  // the start colour; clamped per particle
    stage(system);
    frame(0.5f);
    // Lives below 0 become 0: born and gone within the next step.
    frame(0.1f);
    EXPECT_TRUE(system->isActive());
    // The 0.1 s step brings about 10 * 0.1 = 1 birth, and the earlier particles are gone.
    EXPECT_LE(system->getParticleCount(), 1u);

    write("flood.plist", R"({"format": "veltaro-particles", "version": 1, "texture": "spark.png",
        "maxParticles": 10, "emissionRate": 1e30, "life": 1, "startSize": 4,
        "startColor": {"r": 1, "g": 1, "b": 1, "a": 1}})");
    auto flood = ParticleSystem::create("flood.plist");
    ASSERT_TRUE(flood->isLoaded());
    EXPECT_FLOAT_EQ(flood->getConfig().emissionRate, engine::ParticleConfig::kMostBirthsPerSecond);
    stage(flood);
    frame(100);
    // Even at the highest permitted rate, the living particles stop at the file's maxParticles.
    EXPECT_EQ(flood->getParticleCount(), 10u);
}
