#pragma once

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/gfx/ParticleConfig.h"

namespace engine {

class Texture;

// A particle effect from one of our particle files. Particles live in this node's space
// (they move with it) and are drawn as textured quads centred on each particle. A file
// that cannot be read gives an empty system that never emits (logged once).
class ParticleSystem : public Node {
  public:
    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float age = 0;
        float life = 0;
        float size = 0, startSize = 0, endSize = 0;
        float spin = 0, startSpin = 0, endSpin = 0;
        Color4F color, startColor, endColor;
    };

    static std::shared_ptr<ParticleSystem> create(const std::string& file);
    static std::shared_ptr<ParticleSystem> createWithConfig(const ParticleConfig& config);

    bool init() override { return true; }
    bool init(const std::string& file);
    bool initWithConfig(const ParticleConfig& config);

    // False when the file could not be used; the system then stays empty.
    bool isLoaded() const { return loaded_; }
    const ParticleConfig& getConfig() const { return config_; }
    // Emitting: the duration has not run out and the system was not stopped.
    bool isActive() const { return active_; }
    // No longer emitting and every particle has died.
    bool isFinished() const { return !active_ && particles_.empty(); }
    std::size_t getParticleCount() const { return particles_.size(); }
    const std::vector<Particle>& getParticles() const { return particles_; }

    // Stops emitting; living particles play out.
    void stopSystem();
    // Drops every particle and starts emitting from the beginning.
    void resetSystem();
    // Removes the system from its parent once it has finished.
    void setAutoRemoveOnFinish(bool remove) { autoRemove_ = remove; }

    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& toDesign, float opacity) override;

  private:
    float spread();  // uniform in [-1, 1]
    void emit();

    ParticleConfig config_;
    std::shared_ptr<Texture> texture_;
    std::vector<Particle> particles_;
    std::mt19937 random_;
    bool loaded_ = false;
    bool active_ = false;
    bool autoRemove_ = false;
    float elapsed_ = 0;
    float emitCounter_ = 0;
};

}  // namespace engine
