/*
 * Checks that the silent player keeps the music state while effects return no positive id and
 * there is no recorder to find. The player is global, so the test finally puts the recorder back.
 */
#include "engine/io/SilentAudioPlayer.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/io/RecordingAudioPlayer.h"

namespace engine {
namespace {

TEST(SilentAudioPlayer, MutedNothingIsPlayedOrKeptButTheMusicsStateIsKnown) {
    setAudioPlayer(std::make_unique<SilentAudioPlayer>());
    EXPECT_EQ(recordingAudioPlayer(), nullptr);
    EXPECT_FALSE(audio().isMusicPlaying());
    audio().playMusic("Background.mp3", true);
    EXPECT_TRUE(audio().isMusicPlaying());
    EXPECT_LE(audio().playEffect("select_true1.mp3"), 0);
    audio().stopMusic();
    EXPECT_FALSE(audio().isMusicPlaying());
    setAudioPlayer(nullptr);
    EXPECT_NE(recordingAudioPlayer(), nullptr);
}

}  // namespace
}  // namespace engine
