#pragma once

#include <optional>
#include <string>

#include "engine/core/Types.h"

namespace engine {

// The pixel size of a PNG or JPEG from its header, without decoding it; empty when the
// bytes are neither.
std::optional<Size> readImageSize(const std::string& bytes);

}  // namespace engine
