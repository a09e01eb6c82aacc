#pragma once

#include <filesystem>
#include <string>

#include "engine/platform/SecretStore.h"

namespace engine {

// The key as a file of its 32 bytes, readable and writable by the user only (mode 0600).
// A key file that others could read, that is not a regular file of this user (a link, say) or
// that is not exactly 32 bytes long is not used; putKey() replaces it atomically.
class KeyFileSecretStore : public SecretStore {
  public:
    explicit KeyFileSecretStore(std::filesystem::path folder, std::string fileName = "secret.key");

    const std::filesystem::path& path() const { return path_; }

    std::optional<SecretKey> getKey() override;
    bool putKey(const SecretKey& key) override;

  private:
    std::filesystem::path folder_;
    std::filesystem::path path_;
};

}  // namespace engine
