/*
 * Runs a particle effect: settings come from a file or from the caller, update ages, moves and
 * creates particles, and draw paints each as a turned, tinted square. Both ways of creating a
 * system end in initWithConfig, which loads the picture, seeds the generator and starts the
 * emission. Until that has run, loaded_ is false, and update and resetSystem keep the system idle.
 * Emission and the living particles are separate: once active_ goes false, no more are born, but
 * the existing ones live out their time.
 */
#include "engine/gfx/ParticleSystem.h"

#include <cmath>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/TextureCache.h"
#include "engine/io/FileUtils.h"

namespace engine {
namespace {

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(clamp01(v) * 255.0f + 0.5f);
}

}  // namespace

std::shared_ptr<ParticleSystem> ParticleSystem::create(const std::string& file) {
    auto system = std::make_shared<ParticleSystem>();
    system->init(file);
    return system;
}

std::shared_ptr<ParticleSystem> ParticleSystem::createWithConfig(const ParticleConfig& config) {
    auto system = std::make_shared<ParticleSystem>();
    system->initWithConfig(config);
    return system;
}

// Returns true on failure as well, so an unusable file still leaves a valid node; isLoaded tells
// the two cases apart.
bool ParticleSystem::init(const std::string& file) {
    FileUtils& files = FileUtils::instance();
    std::string fullPath = files.fullPathForFilename(file);
    if (fullPath.empty()) {
        log("ParticleSystem: particle file not found: %s", file.c_str());
        return true;
    }
    std::optional<std::string> text = files.readFile(fullPath);
    if (!text) {
        log("ParticleSystem: cannot read %s", fullPath.c_str());
        return true;
    }
    std::string error;
    std::optional<ParticleConfig> config = ParticleConfig::parse(*text, error);
    if (!config) {
        log("ParticleSystem: %s is not a particle file: %s", file.c_str(), error.c_str());
        return true;
    }
    return initWithConfig(*config);
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config) {
    config_ = config;
    // Clamped again because createWithConfig accepts settings that never went through
    // ParticleConfig::parse.
    config_.maxParticles = std::clamp(config_.maxParticles, 1, ParticleConfig::kMostParticles);
    config_.emissionRate =
        std::clamp(config_.emissionRate, 0.0f, ParticleConfig::kMostBirthsPerSecond);
    // A missing picture is logged by the cache; the effect still runs, drawing nothing.
    texture_ = TextureCache::instance().addImage(config_.texture);
    // From the engine's generator, so a seeded test replays the same effect.
    random_.seed(static_cast<std::uint32_t>(randomInt(0, 0x7FFFFFFF)));
    // Room for the limit that update enforces, so emit's push_back does not have to reallocate
    // while the effect runs.
    particles_.reserve(static_cast<std::size_t>(config_.maxParticles));
    loaded_ = true;
    // Must come after loaded_ is set, because it copies loaded_ into active_; the other way round
    // the system would never emit.
    resetSystem();
    scheduleUpdate();
    return true;
}

float ParticleSystem::spread() {
    return std::uniform_real_distribution<float>(-1.0f, 1.0f)(random_);
}

void ParticleSystem::stopSystem() {
    active_ = false;
}

void ParticleSystem::resetSystem() {
    particles_.clear();
    elapsed_ = 0;
    emitCounter_ = 0;
    active_ = loaded_;
    markDirty();
}

void ParticleSystem::emit() {
    const ParticleConfig& c = config_;
    Particle p;
    p.position = Vec2(c.positionVar.x * spread(), c.positionVar.y * spread());
    // An angle of 90 gives a velocity of (0, speed), straight up. A speedVar larger than speed can
    // make the speed negative, which sends the particle the opposite way.
    float radians = (c.angle + c.angleVar * spread()) * std::numbers::pi_v<float> / 180.0f;
    float speed = c.speed + c.speedVar * spread();
    p.velocity = Vec2(std::cos(radians) * speed, std::sin(radians) * speed);
    p.life = std::max(0.0f, c.life + c.lifeVar * spread());
    p.startSize = std::max(0.0f, c.startSize + c.startSizeVar * spread());
    // Any negative end size means no change, and it takes this particle's own varied start size,
    // not the configured one.
    p.endSize = c.endSize < 0 ? p.startSize : std::max(0.0f, c.endSize + c.endSizeVar * spread());
    p.startSpin = c.startSpin + c.startSpinVar * spread();
    p.endSpin = c.endSpin + c.endSpinVar * spread();
    // Each channel gets its own random offset, so a variation shifts the hue as well as the
    // brightness.
    auto channel = [&](float value, float var) { return clamp01(value + var * spread()); };
    p.startColor = {
        channel(c.startColor.r, c.startColorVar.r), channel(c.startColor.g, c.startColorVar.g),
        channel(c.startColor.b, c.startColorVar.b), channel(c.startColor.a, c.startColorVar.a)};
    p.endColor = {channel(c.endColor.r, c.endColorVar.r), channel(c.endColor.g, c.endColorVar.g),
                  channel(c.endColor.b, c.endColorVar.b), channel(c.endColor.a, c.endColorVar.a)};
    p.size = p.startSize;
    p.spin = p.startSpin;
    p.color = p.startColor;
    particles_.push_back(p);
}

// Existing particles are advanced first, then the dead are erased, then new ones are born. Births
// can thus use the places just freed, and a new particle is first shown at its start values.
void ParticleSystem::update(float dt) {
    if (!loaded_ || dt < 0) {
        return;
    }
    bool hadParticles = !particles_.empty();
    for (Particle& p : particles_) {
        p.age += dt;
        if (p.age >= p.life) {
            continue;
        }
        // Velocity changes before position, so gravity already affects the movement of the same
        // step.
        p.velocity = p.velocity + config_.gravity * dt;
        p.position = p.position + p.velocity * dt;
        float t = p.life > 0 ? p.age / p.life : 1.0f;
        p.size = lerp(p.startSize, p.endSize, t);
        p.spin = lerp(p.startSpin, p.endSpin, t);
        p.color = {lerp(p.startColor.r, p.endColor.r, t), lerp(p.startColor.g, p.endColor.g, t),
                   lerp(p.startColor.b, p.endColor.b, t), lerp(p.startColor.a, p.endColor.a, t)};
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });

    if (active_) {
        elapsed_ += dt;
        // The fraction of a birth is carried over: at 10 per second and steps of 0.25 s the
        // counter reaches 2.5, giving 2 births and keeping 0.5, and the next step reaches 3.0 and
        // gives 3.
        emitCounter_ += config_.emissionRate * dt;
        float whole = std::floor(emitCounter_);
        emitCounter_ -= whole;
        // Births that find the system full are dropped, not saved up.
        auto births = static_cast<long>(std::min(whole, static_cast<float>(config_.maxParticles)));
        while (births-- > 0 && particles_.size() < static_cast<std::size_t>(config_.maxParticles)) {
            emit();
        }
        // Tested after the births, so even a duration of 0 emits for one update.
        if (config_.duration >= 0 && elapsed_ >= config_.duration) {
            active_ = false;
        }
    }
    // hadParticles covers the step in which the last particle dies, when the picture must still be
    // redrawn without it.
    if (hadParticles || !particles_.empty()) {
        markDirty();
    }
    if (autoRemove_ && isFinished() && getParent()) {
        // Removing may destroy this node: nothing may follow.
        removeFromParent();
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& toDesign, float opacity) {
    if (!texture_ || particles_.empty() || opacity <= 0) {
        return;
    }
    Size textureSize = texture_->size();
    Rect source(0, 0, textureSize.width, textureSize.height);
    renderer.setBlendMode(config_.blendAdditive ? BlendMode::Additive : BlendMode::Alpha);
    for (const Particle& p : particles_) {
        if (p.size <= 0 || p.color.a <= 0) {
            continue;
        }
        // Centred on the particle, turned clockwise by its spin.
        float radians = -p.spin * std::numbers::pi_v<float> / 180.0f;
        float cs = std::cos(radians);
        float sn = std::sin(radians);
        float half = p.size * 0.5f;
        AffineTransform local;
        local.a = cs;
        local.b = sn;
        local.c = -sn;
        local.d = cs;
        // The quad spans 0 to size and turns about its corner, so the turned centre is subtracted
        // to put it on the particle. For spin 90, cs is 0 and sn is -1, and the corner lands at x
        // - half, y + half.
        local.tx = p.position.x - (cs * half - sn * half);
        local.ty = p.position.y - (sn * half + cs * half);
        renderer.drawTexture(
            *texture_, source, Size(p.size, p.size), toDesign * local,
            {toByte(p.color.r), toByte(p.color.g), toByte(p.color.b), toByte(p.color.a * opacity)},
            false, false);
    }
    // The blend mode stays set on the renderer, so it is put back for whatever is drawn next.
    renderer.setBlendMode(BlendMode::Alpha);
}

}  // namespace engine
