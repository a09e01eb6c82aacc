#pragma once

#include <cstdint>

namespace engine {

// Uniform random integer over the closed range [low, high]. One process-wide generator,
// seedable so tests can replay a sequence; seeded from the clock at start otherwise.
int randomInt(int low, int high);
void seedRandom(std::uint32_t seed);

}  // namespace engine
