/*
 * Plays music and sound effects through SDL_mixer and caches what it loads by full path. A play or
 * preload call resolves the name, finds or loads the sound in its map and, for a play, starts it.
 * Music stays cached until the player is destroyed, while effects loaded on demand are trimmed
 * after each successful play. open_ guards the playing and loading calls, so a player whose device
 * failed to open stays silent.
 */
#include "engine/backend/sdl/SdlAudioPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/RecordingAudioPlayer.h"

namespace engine {
namespace {

// isChunkPlaying() scans this many channels, so it must match what the mixer is given.
constexpr int kChannels = 32;

// Maps 0..1 to SDL_mixer's 0..255 with rounding: 0.5 gives 127.5 and so 128.
std::uint8_t panLevel(float level) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(level, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

SdlAudioPlayer::SdlAudioPlayer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no sound device (%s); sounds are not played", SDL_GetError());
        return;
    }
    // MP3 and WAV are what the program plays; WAV needs no decoder library.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
        log("audio: no MP3 decoder: %s", Mix_GetError());
    }
    // Set before the device is opened, so the destructor undoes Mix_Init() and the audio subsystem
    // even when opening fails.
    mixerStarted_ = true;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("audio: no sound device (%s); sounds are not played", Mix_GetError());
        return;
    }
    Mix_AllocateChannels(kChannels);
    open_ = true;
}

SdlAudioPlayer::~SdlAudioPlayer() {
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    // Chunks and music are freed while the device is still open; left to the member destructors,
    // they would go after Mix_CloseAudio() and Mix_Quit().
    effects_.clear();
    music_.clear();
    if (open_) {
        Mix_CloseAudio();
    }
    if (mixerStarted_) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

std::unique_ptr<AudioPlayer> SdlAudioPlayer::create() {
    auto player = std::make_unique<SdlAudioPlayer>();
    if (player->isOpen()) {
        return player;
    }
    // The failure is already logged (once); the program runs on silently.
    return std::make_unique<RecordingAudioPlayer>();
}

std::string SdlAudioPlayer::resolve(const std::string& path) const {
    std::string full = FileUtils::instance().fullPathForFilename(path);
    if (full.empty()) {
        log("audio: sound not found: %s", path.c_str());
    }
    return full;
}

Mix_Music* SdlAudioPlayer::music(const std::string& fullPath) {
    if (auto hit = music_.find(fullPath); hit != music_.end()) {
        return hit->second.get();
    }
    Mix_Music* loaded = Mix_LoadMUS(fullPath.c_str());
    if (!loaded) {
        log("audio: cannot load music %s: %s", fullPath.c_str(), Mix_GetError());
        return nullptr;
    }
    // Stored only after a successful load, so a file that failed is tried again next time.
    music_[fullPath].reset(loaded);
    return loaded;
}

void SdlAudioPlayer::playMusic(const std::string& path, bool loop) {
    if (!open_) {
        return;
    }
    std::string full = resolve(path);
    if (full.empty()) {
        return;
    }
    if (Mix_Music* m = music(full)) {
        // Here -1 repeats without end and 1 plays once; Mix_PlayChannel() counts the extra repeats
        // instead, so there 0 means once.
        if (Mix_PlayMusic(m, loop ? -1 : 1) != 0) {
            log("audio: cannot play music %s: %s", full.c_str(), Mix_GetError());
        }
    }
}

void SdlAudioPlayer::stopMusic() {
    if (open_) {
        Mix_HaltMusic();
    }
}

bool SdlAudioPlayer::isMusicPlaying() const {
    // Mix_PlayingMusic() also reports paused music, hence the second check.
    return open_ && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void SdlAudioPlayer::preloadMusic(const std::string& path) {
    if (!open_) {
        return;
    }
    if (std::string full = resolve(path); !full.empty()) {
        music(full);
    }
}

bool SdlAudioPlayer::isChunkPlaying(const Mix_Chunk* chunk) const {
    for (int channel = 0; channel < kChannels; ++channel) {
        // Mix_GetChunk() still names the last chunk of a finished channel, so Mix_Playing() is
        // asked too.
        if (Mix_Playing(channel) && Mix_GetChunk(channel) == chunk) {
            return true;
        }
    }
    return false;
}

// Brings the on-demand effects back to the limit, lowest lastUse first: with 50 of them, two go.
// When those left are all sounding, the cache stays over the limit until a later play.
void SdlAudioPlayer::trimEffects() {
    std::size_t onDemand = static_cast<std::size_t>(std::count_if(
        effects_.begin(), effects_.end(), [](const auto& e) { return !e.second.preloaded; }));
    while (onDemand > kMaxOnDemandEffects) {
        // Freeing a chunk stops its channel, so one that is still sounding is kept.
        auto oldest = effects_.end();
        for (auto it = effects_.begin(); it != effects_.end(); ++it) {
            if (it->second.preloaded || isChunkPlaying(it->second.chunk.get())) {
                continue;
            }
            if (oldest == effects_.end() || it->second.lastUse < oldest->second.lastUse) {
                oldest = it;
            }
        }
        if (oldest == effects_.end()) {
            return;
        }
        effects_.erase(oldest);
        --onDemand;
    }
}

SdlAudioPlayer::Effect* SdlAudioPlayer::effect(const std::string& fullPath, bool preload) {
    auto hit = effects_.find(fullPath);
    if (hit == effects_.end()) {
        Mix_Chunk* chunk = Mix_LoadWAV(fullPath.c_str());
        if (!chunk) {
            log("audio: cannot load effect %s: %s", fullPath.c_str(), Mix_GetError());
            return nullptr;
        }
        hit = effects_.emplace(fullPath, Effect{}).first;
        hit->second.chunk.reset(chunk);
    }
    // Once preloaded, an effect stays so: a later play passes false and must not expose it to
    // trimming.
    hit->second.preloaded = hit->second.preloaded || preload;
    hit->second.lastUse = ++useCounter_;
    return &hit->second;
}

int SdlAudioPlayer::playEffect(const std::string& path, bool loop, float /*pitch*/, float pan,
                               float gain) {
    if (!open_) {
        return 0;
    }
    std::string full = resolve(path);
    if (full.empty()) {
        return 0;
    }
    Effect* e = effect(full, false);
    if (!e) {
        return 0;
    }
    int channel = Mix_PlayChannel(-1, e->chunk.get(), loop ? -1 : 0);
    if (channel < 0) {
        log("audio: no free channel for %s: %s", full.c_str(), Mix_GetError());
        return 0;
    }
    // A gain of 0.5 becomes 64, as MIX_MAX_VOLUME is 128.
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) *
                                                     static_cast<float>(MIX_MAX_VOLUME))));
    // Channels are reused, so the balance is set on every play, centred ones included
    // (255/255 also removes the panning effect from the channel).
    float p = std::clamp(pan, -1.0f, 1.0f);
    // Only the side away from the sound is lowered: pan 0.5 gives left 128 and right 255, pan -1
    // gives 255 and 0.
    Mix_SetPanning(channel, panLevel(p <= 0 ? 1.0f : 1.0f - p), panLevel(p >= 0 ? 1.0f : 1.0f + p));
    // Trimmed after the start, so the new effect counts as sounding and is not the one dropped.
    trimEffects();
    return channel + 1;
}

void SdlAudioPlayer::stopAllEffects() {
    if (open_) {
        Mix_HaltChannel(-1);
    }
}

void SdlAudioPlayer::preloadEffect(const std::string& path) {
    if (!open_) {
        return;
    }
    if (std::string full = resolve(path); !full.empty()) {
        effect(full, true);
    }
}

}  // namespace engine
