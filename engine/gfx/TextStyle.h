#pragma once

#include <string>

#include "engine/core/Types.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

// How a TrueType text is rasterised. dimensions 0 × 0: one line as wide as the text;
// width only: wrapped at that width; both: the box the text is aligned in.
struct TextStyle {
    std::string fontFile;  // full path of the .ttf/.ttc
    float fontSize = 24;
    Size dimensions;
    TextHAlignment hAlign = TextHAlignment::Left;
    TextVAlignment vAlign = TextVAlignment::Top;
    Color4B color{255, 255, 255, 255};
    int outlineSize = 0;
    Color4B outlineColor{0, 0, 0, 255};
};

}  // namespace engine
