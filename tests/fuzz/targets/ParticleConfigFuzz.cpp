// Particle files: a bad file gives a reason and no settings; a file that parses stays
// within the limits that keep a running system small, and a system built from it runs.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/gfx/ParticleConfig.h"
#include "engine/gfx/ParticleSystem.h"
#include "tests/fuzz/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzEngine& fuzz = FuzzEngine::instance();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<engine::ParticleConfig> config = engine::ParticleConfig::parse(text, error);
    if (!config) {
        if (error.empty()) {
            std::abort();
        }
        return 0;
    }
    if (config->maxParticles < 1 || config->maxParticles > engine::ParticleConfig::kMostParticles ||
        config->emissionRate < 0 ||
        config->emissionRate > engine::ParticleConfig::kMostBirthsPerSecond ||
        config->texture.empty()) {
        std::abort();
    }
    auto system = engine::ParticleSystem::createWithConfig(*config);
    if (system) {
        for (int step = 0; step < 5; ++step) {
            system->update(0.25f);
        }
        if (system->getParticleCount() > static_cast<std::size_t>(config->maxParticles)) {
            std::abort();
        }
    }
    fuzz.forgetCaches();
    return 0;
}
