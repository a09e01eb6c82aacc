/*
 * Checks the log kept by the recording player and the way setAudioPlayer() swaps the player behind
 * audio(). That player is shared by the whole process, so the first test begins with
 * setAudioPlayer(nullptr), which puts an empty recorder in place whatever ran before. Calls then
 * go through audio(), and the log is read through the pointer from recordingAudioPlayer().
 */
#include "engine/io/RecordingAudioPlayer.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(RecordingAudioPlayer, RecordsCallsAndTracksMusic) {
    setAudioPlayer(nullptr);
    RecordingAudioPlayer* player = recordingAudioPlayer();
    ASSERT_NE(player, nullptr);

    audio().preloadMusic("music/home.mp3");
    audio().playMusic("music/home.mp3", true);
    EXPECT_TRUE(audio().isMusicPlaying());
    EXPECT_EQ(player->currentMusic(), "music/home.mp3");
    int first = audio().playEffect("click.mp3");
    int second = audio().playEffect("sound/a/apple.mp3", true, 1.5f, -0.5f, 0.25f);
    EXPECT_NE(first, second);
    audio().stopAllEffects();
    audio().stopMusic();
    EXPECT_FALSE(audio().isMusicPlaying());

    const auto& events = player->events();
    // The isMusicPlaying() queries leave no event. That makes index 1 the playMusic call, 3 the
    // second effect and 4 stopAllEffects.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[1].kind, AudioEventKind::PlayMusic);
    EXPECT_TRUE(events[1].loop);
    EXPECT_EQ(events[3].path, "sound/a/apple.mp3");
    EXPECT_TRUE(events[3].loop);
    EXPECT_FLOAT_EQ(events[3].pitch, 1.5f);
    EXPECT_FLOAT_EQ(events[3].pan, -0.5f);
    EXPECT_FLOAT_EQ(events[3].gain, 0.25f);
    EXPECT_STREQ(toString(events[4].kind), "stopAllEffects");
    EXPECT_EQ(player->paths(AudioEventKind::PlayEffect),
              (std::vector<std::string>{"click.mp3", "sound/a/apple.mp3"}));

    audio().playMusic("music/learn.mp3", false);
    // Clearing drops the log but not the music state.
    player->clear();
    EXPECT_TRUE(player->events().empty());
    EXPECT_TRUE(audio().isMusicPlaying());
}

class CountingPlayer : public RecordingAudioPlayer {};

TEST(RecordingAudioPlayer, ReplacedPlayerIsUsedAndNullRestoresRecorder) {
    auto counting = std::make_unique<CountingPlayer>();
    // Ownership moves into the engine on the next line, so raw is read only until the player is
    // replaced.
    CountingPlayer* raw = counting.get();
    setAudioPlayer(std::move(counting));
    audio().playEffect("x.mp3");
    EXPECT_EQ(raw->events().size(), 1u);
    setAudioPlayer(nullptr);
    ASSERT_NE(recordingAudioPlayer(), nullptr);
    EXPECT_TRUE(recordingAudioPlayer()->events().empty());
}

}  // namespace
