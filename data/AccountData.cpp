/*
 * Holds the account record in memory and passes some of its values through to the settings store.
 * The constructor reads the sound switches, then has RetAccountData blank the account fields and
 * LoadXueUpDownData fetch the volume. Setters for the switches and the volume change field and
 * store together, while page bookmarks and resume words go straight to the store with no copy
 * here.
 */
#include "data/AccountData.h"

#include "engine/io/AudioPlayer.h"
#include "engine/io/Settings.h"

namespace {

engine::Settings& settings() {
    return engine::Settings::instance();
}

// Volume flag 1 and unit 3 give "XueUnitWord-1-3"; saving and reading share this function, so
// their keys agree.
std::string xueUnitWordKey(int volumeFlag, int unitIndex) {
    return "XueUnitWord-" + std::to_string(volumeFlag) + "-" + std::to_string(unitIndex);
}

}  // namespace

std::string AccountData::KeyFor(const char* form, const std::string& name) {
    std::string key = form;
    const auto at = key.find("%s");
    // Only the first "%s" is filled, and a form without one comes back unchanged: "UserInfo%s"
    // with "ann" gives "UserInfoann".
    if (at != std::string::npos) {
        key.replace(at, 2, name);
    }
    return key;
}

AccountData::AccountData() {
    musicOn = settings().getBool("BackgroundSound", true);
    effectsOn = settings().getBool("EffectSound", true);
    deviceClass = 1;
    resourceHeight = 0;
    resourceWidth = 0;
    RetAccountData();
    LoadXueUpDownData();
}

void AccountData::RetAccountData() {
    isLoggedIn = false;
    points = 0;
    signInCount = 0;
    userName.clear();
    password.clear();
    email.clear();
    mobile.clear();
    token.clear();
}

void AccountData::LoadXueUpDownData() {
    isUpBook = settings().getBool("BookUpDown", true);
}

void AccountData::setUpDownData(bool isUp) {
    isUpBook = isUp;
    settings().setBool("BookUpDown", isUp);
}

void AccountData::setBookPageViewPos(int page, const std::string& key) {
    settings().setInt(key, page);
}

int AccountData::getBookPageViewPos(const std::string& key) const {
    return settings().getInt(key, 0);
}

void AccountData::SaveXueUnitWord(int volumeFlag, int unitIndex, int value) {
    settings().setInt(xueUnitWordKey(volumeFlag, unitIndex), value);
}

int AccountData::getXueUnitWord(int volumeFlag, int unitIndex, int wordCount) const {
    // With wordCount 20, a stored 19 is returned as it is, while 20 and -1 both give 0.
    int value = settings().getInt(xueUnitWordKey(volumeFlag, unitIndex), 0);
    // A finished unit has no resume point; a value the unit cannot hold (the book changed
    // under it) is no resume point either.
    return (value < 0 || value >= wordCount) ? 0 : value;
}

void AccountData::setBackgroundSound(bool on) {
    musicOn = on;
    // Switching off silences what is playing now; switching on only records the choice and starts
    // no music here.
    if (!on) {
        engine::audio().stopMusic();
    }
    settings().setBool("BackgroundSound", on);
}

void AccountData::setEffectSound(bool on) {
    effectsOn = on;
    if (!on) {
        engine::audio().stopAllEffects();
    }
    settings().setBool("EffectSound", on);
}
