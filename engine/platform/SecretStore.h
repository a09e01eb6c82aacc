#pragma once

#include <array>
#include <optional>

namespace engine {

using SecretKey = std::array<unsigned char, 32>;

// Keeps the one key with which the application protects what it remembers (a password).
class SecretStore {
  public:
    virtual ~SecretStore() = default;
    // The stored key; none when there is none, or when the stored one cannot be trusted.
    virtual std::optional<SecretKey> getKey() = 0;
    virtual bool putKey(const SecretKey& key) = 0;

    // The stored key, or a fresh random one that is stored first. None only when no key can
    // be stored (the caller then remembers nothing). A key that is replaced makes whatever it
    // protected unreadable, which is the point when the old key was exposed.
    std::optional<SecretKey> getOrCreateKey();
};

}  // namespace engine
