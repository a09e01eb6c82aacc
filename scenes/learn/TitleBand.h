#pragma once

#include "engine/core/Types.h"

namespace engine {
class Node;
}

// The orange title band over the learning and test screens, and the counter pill under them.
namespace title_band {

// The middle of the band's face, in the coordinates of the band's parent: the ribbon's tails
// hang below the face, so the face's middle lies above the picture's middle. A title placed
// there sits inside the band on both device classes.
engine::Vec2 TextPosition(const engine::Node& band);

// The outline of the white title on the band: the outline brown of the other captions reads
// at only 3.7:1 on the band's base, this darker ink at 6.7:1.
constexpr engine::Color4B kTitleOutline{74, 30, 10, 255};

// The counter's font size in its pill ("12/12" with room to spare): the phone's pill is drawn
// at the phone's scale, the text would fill it at the tablet's size.
float CounterFontSize(bool phone);

}  // namespace title_band
