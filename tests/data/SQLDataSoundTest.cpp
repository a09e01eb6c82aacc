/*
 * Checks how phrases turn into sound file paths, and which sounds the effect switch silences. The
 * path checks call static functions on plain text and need no data set up. The playback check sets
 * up a fixture book, makes an SQLData and reads back what the shared recording player logged,
 * first with effects on and then off.
 */
#include <gtest/gtest.h>

#include "data/SQLData.h"
#include "engine/io/RecordingAudioPlayer.h"
#include "tests/data/DataEnvironment.h"

using engine::AudioEventKind;

namespace {

TEST(SQLDataSound, PronunciationFileNames) {
    // Spaces become underscores, capitals become small, and the first letter names the folder. The
    // listen form has no letter folder and also turns both ' and ? into a backquote. Empty text
    // gives an empty path, not a bare folder and extension.
    struct Case {
        std::string text, english, liju, listen;
    } cases[] = {
        {"Ice cream", "sound/i/ice_cream.mp3", "lijusound/i/ice_cream1.mp3",
         "listen/ice_cream.mp3"},
        {"Good morning", "sound/g/good_morning.mp3", "lijusound/g/good_morning1.mp3",
         "listen/good_morning.mp3"},
        {"What's this?", "sound/w/what's_this?.mp3", "lijusound/w/what's_this?1.mp3",
         "listen/what`s_this`.mp3"},
        {"o'clock", "sound/o/o'clock.mp3", "lijusound/o/o'clock1.mp3", "listen/o`clock.mp3"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SQLData::soundEnglishPath(c.text), c.english) << c.text;
        EXPECT_EQ(SQLData::soundEnglishLiJuPath(c.text), c.liju) << c.text;
        EXPECT_EQ(SQLData::soundEnglishListenPath(c.text), c.listen) << c.text;
    }
    // The fixed parts, "sound/a/" (8) and ".mp3" (4), make up the 12, so at most 511 characters of
    // the phrase may reach the path.
    EXPECT_LE(SQLData::soundEnglishPath(std::string(2000, 'a')).size(), 511u + 12);
}

TEST(SQLDataSound, ClicksFollowTheEffectSwitchPronunciationsDoNot) {
    DataEnvironment env;
    ASSERT_TRUE(env.package(FixtureBook::small()));
    SQLData data;
    engine::RecordingAudioPlayer* player = engine::recordingAudioPlayer();
    ASSERT_NE(player, nullptr);

    data.PlayButtonDownSound1();
    data.PlayButtonDownSound2();
    data.playSoundEnglish("Ice cream");
    EXPECT_EQ(player->paths(AudioEventKind::PlayEffect),
              (std::vector<std::string>{"button_sound.wav", "button_sound2.wav",
                                        "sound/i/ice_cream.mp3"}));
    // Each sound stops the one before it.
    ASSERT_EQ(player->events().size(), 6u);
    for (size_t i = 0; i < 6; i += 2) {
        EXPECT_EQ(player->events()[i].kind, AudioEventKind::StopAllEffects);
        const auto& play = player->events()[i + 1];
        EXPECT_FALSE(play.loop);
        EXPECT_FLOAT_EQ(play.pitch, 1.0f);
        EXPECT_FLOAT_EQ(play.pan, 0.0f);
        EXPECT_FLOAT_EQ(play.gain, 1.0f);
    }

    data.setEffectSound(false);
    // The six events of the first half must go, or the emptiness check below would count them.
    player->clear();
    data.PlayButtonDownSound1();
    data.PlayButtonDownSound2();
    EXPECT_TRUE(player->events().empty());
    data.playSoundEnglish("apple");
    data.playSoundEnglishLiJu("apple");
    data.playSoundEnglishListen("Good morning");
    EXPECT_EQ(player->paths(AudioEventKind::PlayEffect),
              (std::vector<std::string>{"sound/a/apple.mp3", "lijusound/a/apple1.mp3",
                                        "listen/good_morning.mp3"}));
}

}  // namespace
