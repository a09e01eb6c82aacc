/*
 * Implements the audio calls by appending an event to events_ in call order. Starting and stopping
 * music also updates musicPlaying_ and currentMusic_, which are kept apart from the events and so
 * survive clear(). Tests reach the recorder through recordingAudioPlayer and read the list whole
 * or filtered by paths.
 */
#include "engine/io/RecordingAudioPlayer.h"

namespace engine {

const char* toString(AudioEventKind kind) {
    switch (kind) {
        case AudioEventKind::PlayMusic:
            return "playMusic";
        case AudioEventKind::StopMusic:
            return "stopMusic";
        case AudioEventKind::PreloadMusic:
            return "preloadMusic";
        case AudioEventKind::PlayEffect:
            return "playEffect";
        case AudioEventKind::StopAllEffects:
            return "stopAllEffects";
        case AudioEventKind::PreloadEffect:
            return "preloadEffect";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

void RecordingAudioPlayer::playMusic(const std::string& path, bool loop) {
    events_.push_back({AudioEventKind::PlayMusic, path, loop});
    // An empty path is still recorded as PlayMusic but leaves no music playing, even if some was
    // before.
    musicPlaying_ = !path.empty();
    currentMusic_ = musicPlaying_ ? path : "";
}

void RecordingAudioPlayer::stopMusic() {
    events_.push_back({AudioEventKind::StopMusic, ""});
    musicPlaying_ = false;
    currentMusic_.clear();
}

void RecordingAudioPlayer::preloadMusic(const std::string& path) {
    events_.push_back({AudioEventKind::PreloadMusic, path});
}

int RecordingAudioPlayer::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                     float gain) {
    events_.push_back({AudioEventKind::PlayEffect, path, loop, pitch, pan, gain});
    // Ids count up from 1 and clear() does not restart them, so effects before and after it stay
    // distinct.
    return nextEffectId_++;
}

void RecordingAudioPlayer::stopAllEffects() {
    events_.push_back({AudioEventKind::StopAllEffects, ""});
}

void RecordingAudioPlayer::preloadEffect(const std::string& path) {
    events_.push_back({AudioEventKind::PreloadEffect, path});
}

std::vector<std::string> RecordingAudioPlayer::paths(AudioEventKind kind) const {
    std::vector<std::string> found;
    for (const auto& event : events_) {
        if (event.kind == kind) {
            found.push_back(event.path);
        }
    }
    return found;
}

RecordingAudioPlayer* recordingAudioPlayer() {
    // The pointer form of dynamic_cast gives null for another kind of player instead of throwing.
    return dynamic_cast<RecordingAudioPlayer*>(&audio());
}

}  // namespace engine
