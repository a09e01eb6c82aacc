#pragma once

#include <string>

#include "engine/io/AudioPlayer.h"

namespace engine {

// Plays nothing and keeps nothing: the player of a muted program, which may run for days
// (a classroom's kiosk). It remembers only whether music was asked for, so the scenes that
// start their music once do not ask again on every visit.
class SilentAudioPlayer : public AudioPlayer {
  public:
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    bool isMusicPlaying() const override;
    void preloadMusic(const std::string& path) override;
    int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& path) override;

  private:
    bool music_ = false;
};

}  // namespace engine
