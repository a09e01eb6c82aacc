#pragma once

#include <memory>
#include <string>

namespace engine {

// What the program asks of a sound backend. Paths are resource names, resolved by the backend
// through FileUtils. The SDL mixer implements it for real; the recording player stands in
// wherever there is no sound device.
class AudioPlayer {
  public:
    virtual ~AudioPlayer() = default;

    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void preloadMusic(const std::string& path) = 0;

    // Returns an id for the playing effect; 0 or less when nothing was started.
    virtual int playEffect(const std::string& path, bool loop = false, float pitch = 1.0f,
                           float pan = 0.0f, float gain = 1.0f) = 0;
    virtual void stopAllEffects() = 0;
    virtual void preloadEffect(const std::string& path) = 0;
};

// The process-wide player; a recording player until a backend installs its own.
AudioPlayer& audio();
// Installs a player (null puts a fresh recording player back). Returns nothing: the previous
// player is destroyed, so nobody may keep a reference to it across this call.
void setAudioPlayer(std::unique_ptr<AudioPlayer> player);

}  // namespace engine
