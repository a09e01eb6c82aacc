/*
 * Plays generated tones through the SDL_mixer player on the dummy audio driver and checks playback
 * state, channels, caching and logging. The fixture writes one tone into a temporary folder and
 * makes that folder the search path, so tests can name sounds without a directory. The driver is
 * read from the environment when a player opens its device, so tests that want a failure change
 * the variable just around the creation of the player.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>

#include "SdlTestSupport.h"
#include "engine/backend/sdl/SdlAudioPlayer.h"
#include "engine/io/FileUtils.h"
#include "engine/io/RecordingAudioPlayer.h"

namespace engine::sdltest {
namespace {

// A mono 16-bit PCM WAV of a short tone.
void writeWav(const std::string& path, double seconds) {
    const std::uint32_t rate = 22050;
    const auto samples = static_cast<std::uint32_t>(rate * seconds);
    std::ofstream out(path, std::ios::binary);
    // The values go out in the machine's own byte order, which fits WAV's little-endian fields on
    // a little-endian machine.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: half a second is 11025 samples or 22050 data
    // bytes, so 22086 is written here.
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    // Bytes per second: one channel of 2-byte samples, so 44100.
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) {
        // The sine goes through a signed type first, because converting a negative floating-point
        // value straight to an unsigned one is undefined. A peak of 8000 stays well inside 16
        // bits.
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 0.1))));
    }
}

class SdlAudioPlayerTest : public ::testing::Test {
  protected:
    // The dummy driver must be chosen before a test builds its player, and the reset comes before
    // the new search path so as not to wipe it.
    void SetUp() override {
        useDummyDrivers();
        writeWav(dir_ / "tone.wav", 0.5);
        FileUtils::instance().reset();
        FileUtils::instance().setSearchPaths({dir_.path().string()});
    }
    void TearDown() override { FileUtils::instance().reset(); }

    TempFolder dir_{"sdl"};
};

TEST_F(SdlAudioPlayerTest, MusicLoopsUntilStopped) {
    SdlAudioPlayer player;
    ASSERT_TRUE(player.isOpen());
    EXPECT_FALSE(player.isMusicPlaying());
    player.playMusic("tone.wav", true);
    EXPECT_TRUE(player.isMusicPlaying());
    SDL_Delay(700);  // longer than the tone: a looping music is still on
    EXPECT_TRUE(player.isMusicPlaying());
    player.stopMusic();
    EXPECT_FALSE(player.isMusicPlaying());
    player.preloadMusic("tone.wav");
    // Playing and then preloading the same file leaves one cache entry, not two.
    EXPECT_EQ(player.cachedMusicCount(), 1u);
}

TEST_F(SdlAudioPlayerTest, EffectsPlayOnTheirOwnChannelsUntilStopped) {
    SdlAudioPlayer player;
    ASSERT_TRUE(player.isOpen());
    // The id returned is the mixer channel plus one, which leaves 0 free to mean that nothing was
    // played.
    int a = player.playEffect("tone.wav", false, 1.0f, -1.0f, 0.5f);
    int b = player.playEffect(dir_ / "tone.wav", true, 2.0f, 1.0f, 1.0f);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_NE(a, b);
    // A volume of -1 asks without changing. The gain of 0.5 gives half the maximum, 64 of 128.
    EXPECT_EQ(Mix_Volume(a - 1, -1), MIX_MAX_VOLUME / 2);
    EXPECT_TRUE(Mix_Playing(b - 1));
    player.stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);
    // One call used the bare name and the other the full path, at different pitches, yet both must
    // share a single cache entry.
    EXPECT_EQ(player.cachedEffectCount(), 1u) << "one file, loaded once";
}

TEST_F(SdlAudioPlayerTest, MissingAndBrokenSoundsAreLoggedAndNotPlayed) {
    // This file is found but cannot be decoded, so it takes a different path, and a different log
    // message, from the missing ones.
    std::ofstream(dir_ / "broken.mp3") << "no sound in here";
    SdlAudioPlayer player;
    ASSERT_TRUE(player.isOpen());
    LogCapture logs;
    EXPECT_EQ(player.playEffect("nowhere.wav"), 0);
    player.playMusic("nowhere.mp3", true);
    EXPECT_FALSE(player.isMusicPlaying());
    EXPECT_EQ(logs.count("sound not found"), 2u);
    EXPECT_EQ(player.playEffect("broken.mp3"), 0);
    player.playMusic("broken.mp3", false);
    EXPECT_FALSE(player.isMusicPlaying());
    EXPECT_EQ(logs.count("cannot load"), 2u);
}

TEST_F(SdlAudioPlayerTest, OnDemandEffectsAreBoundedAndPreloadedOnesKept) {
    SdlAudioPlayer player;
    ASSERT_TRUE(player.isOpen());
    player.preloadEffect("tone.wav");
    // Ten distinct files more than the limit, so that early ones have to be dropped.
    const std::size_t extra = SdlAudioPlayer::kMaxOnDemandEffects + 10;
    for (std::size_t i = 0; i < extra; ++i) {
        std::string name = "word" + std::to_string(i) + ".wav";
        writeWav(dir_ / name, 0.05);
        EXPECT_GT(player.playEffect(name), 0);
        // Stopping each word frees its channel, so the loop cannot run out of channels before it
        // reaches the cache limit.
        player.stopAllEffects();
    }
    // The extra one is the preloaded tone, which does not count towards the on-demand limit.
    EXPECT_EQ(player.cachedEffectCount(), SdlAudioPlayer::kMaxOnDemandEffects + 1);
    // The preloaded effect is still there: playing it loads nothing new.
    EXPECT_GT(player.playEffect("tone.wav"), 0);
    EXPECT_EQ(player.cachedEffectCount(), SdlAudioPlayer::kMaxOnDemandEffects + 1);
}

TEST_F(SdlAudioPlayerTest, NoDeviceFallsBackToRecordingWithOneLogLine) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture logs;
    std::unique_ptr<AudioPlayer> player = SdlAudioPlayer::create();
    // The working driver is put back at once, so a later player in this process can open its
    // device again.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto* recording = dynamic_cast<RecordingAudioPlayer*>(player.get());
    ASSERT_NE(recording, nullptr);
    EXPECT_EQ(logs.count("no sound device"), 1u);
    player->playMusic("tone.wav", true);
    EXPECT_TRUE(player->isMusicPlaying());
    EXPECT_EQ(recording->paths(AudioEventKind::PlayMusic), std::vector<std::string>{"tone.wav"});
    // Checked after playing as well, so the fallback must not log again for each sound it is
    // given.
    EXPECT_EQ(logs.lines.size(), 1u);

    // A player built directly without a device stays silent and harmless.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // The constructor has no fallback of its own, unlike create(): the object exists, reports
    // itself closed, and its calls must do nothing.
    SdlAudioPlayer silent;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_FALSE(silent.isOpen());
    silent.playMusic("tone.wav", true);
    EXPECT_FALSE(silent.isMusicPlaying());
    EXPECT_EQ(silent.playEffect("tone.wav"), 0);
    silent.stopAllEffects();
    silent.stopMusic();
}

// The counterpart of the fallback test: with a usable driver, create() must not settle for the
// recording player.
TEST_F(SdlAudioPlayerTest, CreateGivesTheMixerWhenADeviceOpens) {
    std::unique_ptr<AudioPlayer> player = SdlAudioPlayer::create();
    EXPECT_NE(dynamic_cast<SdlAudioPlayer*>(player.get()), nullptr);
}

}  // namespace
}  // namespace engine::sdltest
