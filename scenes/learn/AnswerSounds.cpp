/*
 * Picks numbered effect files at random and plays them; right() and wrong() only build a path,
 * which the caller then hands to play().
 */
#include "scenes/learn/AnswerSounds.h"

#include "engine/core/Random.h"
#include "engine/io/AudioPlayer.h"

namespace {

constexpr int kCheers = 6;
constexpr int kGroans = 7;

}  // namespace

std::string AnswerSounds::right() {
    return "select_true" + std::to_string(engine::randomInt(1, kCheers)) + ".mp3";
}

std::string AnswerSounds::wrong() {
    return "select_false" + std::to_string(engine::randomInt(1, kGroans)) + ".mp3";
}

void AnswerSounds::play(bool effectsOn, const std::string& path) {
    if (!effectsOn) {
        return;
    }
    // This stops every running effect, also those started elsewhere.
    engine::audio().stopAllEffects();
    engine::audio().playEffect(path, false, 1.0f, 0.0f, 1.0f);
}
