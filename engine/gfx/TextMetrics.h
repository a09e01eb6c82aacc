#pragma once

#include <string>

#include "engine/core/Types.h"
#include "engine/gfx/TextStyle.h"

namespace engine {

// A font-free estimate of a text's rasterised size: Latin characters half an em wide,
// others a full em, lines 1.25 em high, wrapped at spaces (or anywhere in CJK text) when
// the style has a width. Used where no font rasteriser runs.
Size estimateTextSize(const TextStyle& style, const std::string& utf8);

}  // namespace engine
