/*
 * Keeps two things in the settings store: the remembered password, encrypted so that it can be
 * read back, and an offline login verifier, which can only be compared against. seal and unseal
 * serve the first with libsodium's secretbox and a key from KeyFileSecretStore; slowHash and
 * matchesSlowHash serve the second with argon2id. Values of earlier forms are told apart by their
 * missing marker and are replaced when they are read or matched.
 */
#include "data/CredentialStore.h"

#include <sodium.h>

#include <optional>
#include <string_view>

#include "common/Base64.h"
#include "common/Md5.h"
#include "common/PasswordCode.h"
#include "data/AccountData.h"
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Settings.h"
#include "engine/platform/KeyFileSecretStore.h"

namespace {

// The remembered password as this version stores it under "UserPasswordCode": a marker, then
// Base64 of nonce and secretbox. The marker holds characters the older coded form never
// uses, so the two cannot be mistaken for each other.
constexpr std::string_view kProtectedMarker = "$sb1$";
// The offline re-login's verifier: an argon2id string (libsodium's own "$argon2id$" form).
constexpr std::string_view kArgonMarker = "$argon2id$";
// The cost of that verifier: the smallest that is still a slow hash on a phone (two passes
// over 19 MiB), so a login on a small device stays well under a second.
constexpr unsigned long long kHashOps = 2;
constexpr std::size_t kHashMemory = 19u * 1024u * 1024u;

engine::Settings& settings() {
    return engine::Settings::instance();
}

bool sodiumReady() {
    // The static runs sodium_init once, on first use. It returns 1 when the library was already
    // initialised, so any result from 0 up counts as ready.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

engine::KeyFileSecretStore secretStore() {
    return engine::KeyFileSecretStore(engine::FileUtils::instance().writablePath());
}

// Empty text means failure; even an empty password seals to non-empty text, because the marker,
// nonce and tag are always there.
std::string seal(const std::string& password) {
    if (!sodiumReady()) {
        return {};
    }
    auto store = secretStore();
    std::optional<engine::SecretKey> key = store.getOrCreateKey();
    if (!key) {
        return {};
    }
    // The layout is a 24-byte nonce, a 16-byte tag and the encrypted text, so an eight-byte
    // password takes 48 bytes before Base64.
    std::string sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + password.size(),
                       '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    // secretbox needs a different nonce for each message under one key; this one is stored in
    // front because unseal needs it again.
    randombytes_buf(out, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(password.data()), password.size(),
                          out, key->data());
    sodium_memzero(key->data(), key->size());
    return std::string(kProtectedMarker) + Base64::base64_encode(sealed);
}

std::optional<std::string> unseal(const std::string& stored) {
    if (!sodiumReady()) {
        return std::nullopt;
    }
    const std::string sealed = Base64::base64_decode(stored.substr(kProtectedMarker.size()));
    // This must come before the subtractions below, whose unsigned results would wrap round on
    // shorter input. A sealed empty password is exactly 40 bytes and passes.
    if (sealed.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        return std::nullopt;
    }
    auto store = secretStore();
    // Only an existing key is asked for here: a newly made one could not open a box sealed
    // earlier.
    std::optional<engine::SecretKey> key = store.getKey();
    if (!key) {
        return std::nullopt;
    }
    const auto* in = reinterpret_cast<const unsigned char*>(sealed.data());
    const std::size_t cipherLength = sealed.size() - crypto_secretbox_NONCEBYTES;
    std::string plain(cipherLength - crypto_secretbox_MACBYTES, '\0');
    const int opened =
        crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   in + crypto_secretbox_NONCEBYTES, cipherLength, in, key->data());
    sodium_memzero(key->data(), key->size());
    // A non-zero result means the tag did not match, because the key is another one or the stored
    // bytes changed.
    if (opened != 0) {
        return std::nullopt;
    }
    return plain;
}

std::string slowHash(const std::string& password) {
    if (!sodiumReady()) {
        return {};
    }
    char out[crypto_pwhash_STRBYTES] = {};
    // The resulting string carries its own salt and cost settings, so verifiers already stored
    // still check after kHashOps or kHashMemory changes. The call can fail when the memory is not
    // available.
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), kHashOps, kHashMemory,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return {};
    }
    return out;
}

bool matchesSlowHash(const std::string& stored, const std::string& password) {
    return sodiumReady() &&
           crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

// An MD5 digest is 16 bytes, hence 32 hex digits; a stored value of any other shape is never
// compared as one.
bool isHexDigest(const std::string& text) {
    if (text.size() != 32) {
        return false;
    }
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

// Old digests and argon2id strings share this key despite the Md5 in its name, so storing a new
// verifier overwrites the old digest.
std::string verifierKey(const std::string& name) {
    return AccountData::KeyFor(AccountData::kPasswordMd5AgainKey, name);
}

}  // namespace

std::string CredentialStore::readRememberedPassword() {
    const std::string stored = settings().getString(AccountData::kUserPasswordCodeKey, "");
    if (stored.rfind(kProtectedMarker, 0) == 0) {
        // A marked value that cannot be opened gives empty text; neither the coded form nor the
        // plain key is tried after it.
        std::optional<std::string> password = unseal(stored);
        return password ? *password : std::string();
    }
    std::string password = stored.empty() ? std::string() : CodePassword(stored);
    if (!stored.empty()) {
        // The older coded form can be read back by anyone: replace it now.
        if (!rememberPassword(password)) {
            // When the password cannot be sealed, the coded form is erased all the same; the
            // caller still gets the password this once.
            settings().setString(AccountData::kUserPasswordCodeKey, "");
        }
    }
    if (password.empty()) {
        password = settings().getString(AccountData::kUserPasswordKey, "");
        if (!password.empty()) {
            rememberPassword(password);
            // The plain copy is removed whether or not the sealing above succeeded.
            settings().remove(AccountData::kUserPasswordKey);
        }
    }
    return password;
}

bool CredentialStore::rememberPassword(const std::string& password) {
    const std::string sealed = seal(password);
    if (sealed.empty()) {
        engine::log("login: no key to protect the remembered password, nothing remembered");
        return false;
    }
    return settings().setString(AccountData::kUserPasswordCodeKey, sealed);
}

void CredentialStore::forgetRememberedPassword() {
    settings().setString(AccountData::kUserPasswordKey, "");
    settings().setString(AccountData::kUserPasswordCodeKey, "");
}

void CredentialStore::storeOfflineLogin(const std::string& name, const std::string& password) {
    const std::string verifier = slowHash(password);
    // Without a new verifier the previous one is dropped as well, so an earlier password does not
    // stay valid offline.
    if (verifier.empty()) {
        forgetOfflineLogin(name);
        return;
    }
    settings().setString(AccountData::KeyFor(AccountData::kUserNameAgainKey, name), name);
    settings().setString(verifierKey(name), verifier);
}

bool CredentialStore::checkOfflineLogin(const std::string& name, const std::string& password) {
    if (name.empty() || password.empty()) {
        return false;
    }
    const std::string storedName =
        settings().getString(AccountData::KeyFor(AccountData::kUserNameAgainKey, name), "");
    const std::string stored = settings().getString(verifierKey(name), "");
    // Both entries must be present and the stored name must equal the given one exactly.
    if (storedName != name || stored.empty()) {
        return false;
    }
    if (stored.rfind(kArgonMarker, 0) == 0) {
        return matchesSlowHash(stored, password);
    }
    if (isHexDigest(stored) && stored == MD5(password)) {
        // The unsalted digest of an earlier version: good once, then the slow hash.
        storeOfflineLogin(name, password);
        // If no slow hash could be made, storeOfflineLogin has removed the digest: this login
        // succeeds, but the next offline one finds no verifier.
        return true;
    }
    return false;
}

void CredentialStore::forgetOfflineLogin(const std::string& name) {
    // Removing the verifier is enough, since checkOfflineLogin refuses without it; the stored name
    // stays behind.
    settings().remove(verifierKey(name));
}
