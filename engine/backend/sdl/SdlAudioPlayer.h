#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/io/AudioPlayer.h"

namespace engine {

// Music and effects through SDL_mixer on the default sound device. Names are resolved
// through FileUtils. Without a device every call does nothing; create() hands out a
// recording player instead in that case, so a machine without sound still runs and its
// tests still read what was played.
class SdlAudioPlayer : public AudioPlayer {
  public:
    // Opens the device; isOpen() tells whether it worked.
    SdlAudioPlayer();
    ~SdlAudioPlayer() override;
    SdlAudioPlayer(const SdlAudioPlayer&) = delete;
    SdlAudioPlayer& operator=(const SdlAudioPlayer&) = delete;

    // The mixer when a sound device opens, else a recording player (one log line).
    static std::unique_ptr<AudioPlayer> create();

    bool isOpen() const { return open_; }

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    bool isMusicPlaying() const override;
    void preloadMusic(const std::string& path) override;

    // The id is the mixer channel + 1. SDL_mixer cannot shift the pitch of one channel, so
    // `pitch` is accepted and not applied.
    int playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                   float gain = 1.0f) override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& path) override;

    std::size_t cachedEffectCount() const { return effects_.size(); }
    std::size_t cachedMusicCount() const { return music_.size(); }

    // Effects loaded on demand (not preloaded) beyond this count are dropped, least
    // recently played first, so a session through hundreds of spoken words stays small.
    static constexpr std::size_t kMaxOnDemandEffects = 48;

  private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
    };
    struct MusicDeleter {
        void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
    };
    struct Effect {
        std::unique_ptr<Mix_Chunk, ChunkDeleter> chunk;
        bool preloaded = false;
        std::uint64_t lastUse = 0;
    };

    // The full path of a sound name; "" (logged) when it is found nowhere.
    std::string resolve(const std::string& path) const;
    Mix_Music* music(const std::string& fullPath);
    Effect* effect(const std::string& fullPath, bool preload);
    void trimEffects();
    bool isChunkPlaying(const Mix_Chunk* chunk) const;

    bool open_ = false;
    bool mixerStarted_ = false;
    std::map<std::string, std::unique_ptr<Mix_Music, MusicDeleter>> music_;
    std::map<std::string, Effect> effects_;
    std::uint64_t useCounter_ = 0;
};

}  // namespace engine
