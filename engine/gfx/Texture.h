#pragma once

#include <string>

#include "engine/core/Types.h"

namespace engine {

// A picture the backend can draw. The headless backend keeps only the size read from the
// file; the SDL backend keeps the pixels.
class Texture {
  public:
    explicit Texture(Size size, std::string key = {}) : size_(size), key_(std::move(key)) {}
    virtual ~Texture() = default;

    Size size() const { return size_; }
    const std::string& key() const { return key_; }

  private:
    Size size_;
    std::string key_;
};

}  // namespace engine
