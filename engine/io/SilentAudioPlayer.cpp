/*
 * Accepts the audio calls without playing, loading or recording anything; only music_ changes.
 */
#include "engine/io/SilentAudioPlayer.h"

namespace engine {

void SilentAudioPlayer::playMusic(const std::string& /*path*/, bool /*loop*/) {
    // Set for any path, even an empty one, which RecordingAudioPlayer treats as no music.
    music_ = true;
}

void SilentAudioPlayer::stopMusic() {
    music_ = false;
}

bool SilentAudioPlayer::isMusicPlaying() const {
    return music_;
}

void SilentAudioPlayer::preloadMusic(const std::string& /*path*/) {}

int SilentAudioPlayer::playEffect(const std::string& /*path*/, bool /*loop*/, float /*pitch*/,
                                  float /*pan*/, float /*gain*/) {
    // Effects all get 0, so the result cannot tell them apart.
    return 0;
}

void SilentAudioPlayer::stopAllEffects() {}

void SilentAudioPlayer::preloadEffect(const std::string& /*path*/) {}

}  // namespace engine
