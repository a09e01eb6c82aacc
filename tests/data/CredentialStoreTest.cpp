/*
 * Checks how passwords are kept in the settings store, mostly by reading the stored text beside
 * what CredentialStore returns. A remembered password must come back, so it is sealed with a key
 * file in the writable folder, and older forms are turned into the sealed one when read. An
 * offline login need only be checked, so a salted verifier is stored for the account name instead.
 * The tests plant older, damaged or foreign values straight into the settings and expect them to
 * be converted or to read as nothing. Each test builds its own DataEnvironment, so neither key nor
 * settings carry over.
 */
#include "data/CredentialStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/Base64.h"
#include "common/Md5.h"
#include "common/PasswordCode.h"
#include "data/AccountData.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Settings.h"
#include "tests/data/DataEnvironment.h"

namespace {

engine::Settings& settings() {
    return engine::Settings::instance();
}

std::string stored(const char* key) {
    return settings().getString(key, "<none>");
}

// Looks for the prefix at position 0 only, so the marker further inside a value doesn't count.
bool isSealed(const std::string& value) {
    return value.rfind("$sb1$", 0) == 0;
}

// Covers sealing, reading back and the tie between a sealed value and its key file. With nothing
// stored yet, reading gives an empty string.
TEST(CredentialStore, RememberedPasswordIsSealedAndOnlyTheKeyOpensIt) {
    DataEnvironment env;
    EXPECT_EQ(CredentialStore::readRememberedPassword(), "");

    ASSERT_TRUE(CredentialStore::rememberPassword("密码secret1"));
    const std::string sealed = stored(AccountData::kUserPasswordCodeKey);
    EXPECT_TRUE(isSealed(sealed)) << sealed;
    EXPECT_EQ(sealed.find("secret1"), std::string::npos);
    // The decoder of the older coded form must not bring the password back from a sealed value.
    EXPECT_NE(CodePassword(sealed), "密码secret1");
    EXPECT_EQ(CredentialStore::readRememberedPassword(), "密码secret1");
    // A fresh nonce each time: the same password never seals to the same text.
    ASSERT_TRUE(CredentialStore::rememberPassword("密码secret1"));
    EXPECT_NE(stored(AccountData::kUserPasswordCodeKey), sealed);

    // The removal succeeds only if sealing has created the key file in the writable folder. The
    // sealed text is still in the settings, but without its key it reads as nothing.
    ASSERT_TRUE(std::filesystem::remove(env.writable / "secret.key"));
    EXPECT_EQ(CredentialStore::readRememberedPassword(), "");
    // A new key is made for the next password; the old sealed value stays unreadable.
    settings().setString(AccountData::kUserPasswordCodeKey, sealed);
    ASSERT_TRUE(CredentialStore::rememberPassword("other12"));
    // rememberPassword has just replaced the stored value, so the old one is put back to be tried
    // against the new key.
    settings().setString(AccountData::kUserPasswordCodeKey, sealed);
    EXPECT_EQ(CredentialStore::readRememberedPassword(), "");
}

// The key stays in place throughout, so each empty result is due to the damaged value and not to a
// missing key.
TEST(CredentialStore, DamagedSealedValuesReadAsNothing) {
    DataEnvironment env;
    ASSERT_TRUE(CredentialStore::rememberPassword("secret1"));
    const std::string good = stored(AccountData::kUserPasswordCodeKey);
    // Skips the five characters of the "$sb1$" prefix to reach the Base64 part.
    std::string flipped = Base64::base64_decode(good.substr(5));
    // Changing one bit of the last byte leaves length and encoding valid, so only a check of the
    // sealed content itself can notice it.
    flipped.back() = static_cast<char>(flipped.back() ^ 1);
    // The damage ranges from no content, bad Base64 and too few bytes to a single changed bit and
    // a cut end.
    const std::string cases[] = {
        "$sb1$",
        "$sb1$!!not base64!!",
        "$sb1$" + Base64::base64_encode("short"),
        "$sb1$" + Base64::base64_encode(flipped),
        good.substr(0, good.size() - 8),
    };
    for (const std::string& value : cases) {
        SCOPED_TRACE(value);
        settings().setString(AccountData::kUserPasswordCodeKey, value);
        EXPECT_EQ(CredentialStore::readRememberedPassword(), "");
    }
}

TEST(CredentialStore, OlderRememberedFormsAreReadOnceAndSealed) {
    struct Case {
        const char* what;
        const char* key;
        std::string value;
    };
    const Case cases[] = {
        {"coded form", AccountData::kUserPasswordCodeKey, PasswordCode("oldpass9")},
        {"plain text", AccountData::kUserPasswordKey, "oldpass9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new environment for each form, so the second case can't succeed on the value sealed by
        // the first.
        DataEnvironment env;
        settings().setString(c.key, c.value);
        EXPECT_EQ(CredentialStore::readRememberedPassword(), "oldpass9");
        EXPECT_TRUE(isSealed(stored(AccountData::kUserPasswordCodeKey)));
        // Reading removes the plain entry altogether, where forgetRememberedPassword leaves an
        // empty string under the name.
        EXPECT_EQ(stored(AccountData::kUserPasswordKey), "<none>");
        // The second read finds only the sealed value, which shows that the conversion kept the
        // right password.
        EXPECT_EQ(CredentialStore::readRememberedPassword(), "oldpass9");
    }
}

TEST(CredentialStore, WithoutAKeyNoReadableFormIsLeftBehind) {
    DataEnvironment env;
    // No key can be kept where a file stands in the way of the folder.
    std::ofstream(env.writable / "blocked") << "not a folder";
    // The settings store was opened before and goes on working; only files looked for under the
    // writable path, such as the key, are cut off.
    engine::FileUtils::instance().setWritablePath(env.writable / "blocked");
    settings().setString(AccountData::kUserPasswordCodeKey, PasswordCode("oldpass9"));
    // The older form is still returned this once, but since it can't be sealed it is emptied
    // rather than left in place, so a later read has nothing to find.
    EXPECT_EQ(CredentialStore::readRememberedPassword(), "oldpass9");
    EXPECT_EQ(stored(AccountData::kUserPasswordCodeKey), "");
    EXPECT_FALSE(CredentialStore::rememberPassword("secret1"));
    EXPECT_EQ(stored(AccountData::kUserPasswordCodeKey), "");
}

TEST(CredentialStore, ForgettingEmptiesEveryRememberedForm) {
    DataEnvironment env;
    ASSERT_TRUE(CredentialStore::rememberPassword("secret1"));
    // Planted by hand so that the sealed and the plain form exist together, and clearing just one
    // of them would fail.
    settings().setString(AccountData::kUserPasswordKey, "secret1");
    CredentialStore::forgetRememberedPassword();
    EXPECT_EQ(stored(AccountData::kUserPasswordCodeKey), "");
    EXPECT_EQ(stored(AccountData::kUserPasswordKey), "");
    EXPECT_EQ(CredentialStore::readRememberedPassword(), "");
}

// Checks the stored verifier and the passwords it accepts, then replaces it and forgets it. The
// settings names end in the account name, here "PasswordMd5Againroamer".
TEST(CredentialStore, OfflineVerifierChecksThePasswordWithoutKeepingIt) {
    DataEnvironment env;
    EXPECT_FALSE(CredentialStore::checkOfflineLogin("roamer", "secret1"));
    CredentialStore::storeOfflineLogin("roamer", "secret1");
    const std::string verifier = stored("PasswordMd5Againroamer");
    EXPECT_EQ(verifier.rfind("$argon2id$", 0), 0u) << verifier;
    EXPECT_EQ(verifier.find("secret1"), std::string::npos);
    // The settings name speaks of MD5, but newly stored values must not be the plain digest.
    EXPECT_NE(verifier, MD5("secret1"));
    EXPECT_EQ(stored("UserNameAgainroamer"), "roamer");

    EXPECT_TRUE(CredentialStore::checkOfflineLogin("roamer", "secret1"));
    EXPECT_FALSE(CredentialStore::checkOfflineLogin("roamer", "secret2"));
    // A beginning of the password, an empty one and a name in other letter case must all fail, so
    // neither is matched loosely.
    EXPECT_FALSE(CredentialStore::checkOfflineLogin("roamer", "secret"));
    EXPECT_FALSE(CredentialStore::checkOfflineLogin("roamer", ""));
    EXPECT_FALSE(CredentialStore::checkOfflineLogin("Roamer", "secret1"));
    EXPECT_FALSE(CredentialStore::checkOfflineLogin("", "secret1"));
    // Salted: the same password gives another verifier.
    CredentialStore::storeOfflineLogin("roamer", "secret1");
    EXPECT_NE(stored("PasswordMd5Againroamer"), verifier);

    // After a change only the new password opens the account; after a reset none does.
    CredentialStore::storeOfflineLogin("roamer", "newpass2");
    EXPECT_TRUE(CredentialStore::checkOfflineLogin("roamer", "newpass2"));
    EXPECT_FALSE(CredentialStore::checkOfflineLogin("roamer", "secret1"));
    CredentialStore::forgetOfflineLogin("roamer");
    EXPECT_FALSE(CredentialStore::checkOfflineLogin("roamer", "newpass2"));
}

// A wrong password must leave the old digest untouched, or the account could no longer be opened
// offline. The right one replaces it with a salted verifier, which the last two checks then use.
TEST(CredentialStore, AnOlderDigestIsAcceptedOnceAndReplaced) {
    DataEnvironment env;
    settings().setString("UserNameAgainelder", "elder");
    settings().setString("PasswordMd5Againelder", MD5("secret1"));
    EXPECT_FALSE(CredentialStore::checkOfflineLogin("elder", "secret2"));
    EXPECT_EQ(stored("PasswordMd5Againelder"), MD5("secret1"));
    EXPECT_TRUE(CredentialStore::checkOfflineLogin("elder", "secret1"));
    EXPECT_EQ(stored("PasswordMd5Againelder").rfind("$argon2id$", 0), 0u);
    EXPECT_TRUE(CredentialStore::checkOfflineLogin("elder", "secret1"));
    EXPECT_FALSE(CredentialStore::checkOfflineLogin("elder", "secret2"));
}

// The password tried is the right one for the digests, so every refusal must come from the stored
// name or from the form of the verifier.
TEST(CredentialStore, StoredValuesThatAreNoVerifierOpenNothing) {
    DataEnvironment env;
    struct Case {
        const char* what;
        std::string name;
        std::string verifier;
    };
    // The first two cases keep a correct digest and spoil only the name. The others keep the name
    // and spoil the verifier: 31 characters instead of 32, 32 that are not hexadecimal, a right
    // prefix with a broken rest, and nothing.
    const Case cases[] = {
        {"name of another account", "other", MD5("secret1")},
        {"no name", "", MD5("secret1")},
        {"digest of another length", "elder", MD5("secret1").substr(0, 31)},
        {"not hexadecimal", "elder", std::string(32, 'z')},
        {"damaged verifier", "elder", "$argon2id$v=19$m=19456,t=2,p=1$broken"},
        {"empty verifier", "elder", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both entries are written anew in each round, so no case inherits a half from the one
        // before.
        settings().setString("UserNameAgainelder", c.name);
        settings().setString("PasswordMd5Againelder", c.verifier);
        EXPECT_FALSE(CredentialStore::checkOfflineLogin("elder", "secret1"));
    }
}

}  // namespace
