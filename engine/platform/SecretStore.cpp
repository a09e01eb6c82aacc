/*
 * Returns the stored key or makes a random one, handing out a new key only after putKey() has
 * accepted it. Otherwise data could be protected with a key that is lost at exit.
 */
#include "engine/platform/SecretStore.h"

#include <sys/random.h>

#include <cerrno>

#include "engine/core/Log.h"

namespace engine {
namespace {

bool fillRandom(SecretKey& key) {
    std::size_t filled = 0;
    // getrandom may deliver fewer bytes than asked or be interrupted, so filling goes on until the
    // array is full.
    while (filled < key.size()) {
        const ssize_t got = ::getrandom(key.data() + filled, key.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace

std::optional<SecretKey> SecretStore::getOrCreateKey() {
    if (auto key = getKey()) {
        return key;
    }
    SecretKey fresh{};
    if (!fillRandom(fresh)) {
        log("platform: no random source for a new key");
        return std::nullopt;
    }
    if (!putKey(fresh)) {
        return std::nullopt;
    }
    return fresh;
}

}  // namespace engine
