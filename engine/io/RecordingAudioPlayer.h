#pragma once

#include <string>
#include <vector>

#include "engine/io/AudioPlayer.h"

namespace engine {

enum class AudioEventKind {
    PlayMusic,
    StopMusic,
    PreloadMusic,
    PlayEffect,
    StopAllEffects,
    PreloadEffect,
};

const char* toString(AudioEventKind kind);

struct AudioEvent {
    AudioEventKind kind = AudioEventKind::PlayMusic;
    std::string path;  // empty for the stop calls
    bool loop = false;
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;
};

// A player without a device: it keeps every call, in order, so a headless run and its tests can
// read back what would have been heard.
class RecordingAudioPlayer : public AudioPlayer {
  public:
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    bool isMusicPlaying() const override { return musicPlaying_; }
    void preloadMusic(const std::string& path) override;

    int playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                   float gain = 1.0f) override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& path) override;

    const std::vector<AudioEvent>& events() const { return events_; }
    // The paths of the calls of one kind, in order.
    std::vector<std::string> paths(AudioEventKind kind) const;
    const std::string& currentMusic() const { return currentMusic_; }
    // Forgets the events; whether music is playing is kept, as a device would.
    void clear() { events_.clear(); }

  private:
    std::vector<AudioEvent> events_;
    bool musicPlaying_ = false;
    std::string currentMusic_;
    int nextEffectId_ = 1;
};

// The process-wide player when it is a recording one, else null.
RecordingAudioPlayer* recordingAudioPlayer();

}  // namespace engine
