/*
 * Draws integers from one shared Mersenne Twister that is built on first use and can be reseeded.
 */
#include "engine/core/Random.h"

#include <chrono>
#include <random>

namespace engine {
namespace {

std::mt19937& generator() {
    static std::mt19937 gen(
        static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return gen;
}

}  // namespace

int randomInt(int low, int high) {
    // An inverted range yields low and draws nothing from the sequence.
    if (high < low) {
        return low;
    }
    std::uniform_int_distribution<int> dist(low, high);
    return dist(generator());
}

void seedRandom(std::uint32_t seed) {
    generator().seed(seed);
}

}  // namespace engine
