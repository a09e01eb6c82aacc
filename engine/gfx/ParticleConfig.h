#pragma once

#include <optional>
#include <string>

#include "engine/core/Types.h"

namespace engine {

// The settings of a particle effect, read from our JSON particle file (documented in
// docs/particle-format.md).
struct ParticleConfig {
    std::string texture;
    float duration = -1;  // seconds of emission; -1: for ever
    int maxParticles = 1;
    float emissionRate = 0;  // per second
    float life = 0, lifeVar = 0;
    float angle = 90, angleVar = 0;  // degrees, counter-clockwise from +x
    float speed = 0, speedVar = 0;
    Vec2 gravity;
    Vec2 positionVar;
    float startSize = 0, startSizeVar = 0;
    float endSize = -1, endSizeVar = 0;  // -1: keep the start size
    float startSpin = 0, startSpinVar = 0;
    float endSpin = 0, endSpinVar = 0;
    Color4F startColor, startColorVar{0, 0, 0, 0};
    Color4F endColor, endColorVar{0, 0, 0, 0};
    bool blendAdditive = false;

    // More particles than this at once is no effect a child's screen needs; larger counts
    // are clamped so a bad file cannot exhaust memory.
    static constexpr int kMostParticles = 5000;
    static constexpr float kMostBirthsPerSecond = 100000;

    // The settings of a particle file; nullopt with the reason in `error` when the text is
    // not a valid particle file.
    static std::optional<ParticleConfig> parse(const std::string& json, std::string& error);
};

}  // namespace engine
