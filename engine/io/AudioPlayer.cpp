/*
 * Keeps the process-wide player in a function-local static made on first use; null is replaced
 * before it is stored, so audio() has an object to return.
 */
#include "engine/io/AudioPlayer.h"

#include "engine/io/RecordingAudioPlayer.h"

namespace engine {
namespace {

std::unique_ptr<AudioPlayer>& current() {
    static std::unique_ptr<AudioPlayer> player = std::make_unique<RecordingAudioPlayer>();
    return player;
}

}  // namespace

AudioPlayer& audio() {
    return *current();
}

void setAudioPlayer(std::unique_ptr<AudioPlayer> player) {
    if (!player) {
        player = std::make_unique<RecordingAudioPlayer>();
    }
    current() = std::move(player);
}

}  // namespace engine
