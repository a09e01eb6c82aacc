#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Types.h"

namespace engine {
class Button;
}  // namespace engine

// One piece of the drag exercises: an option button of a choice, a letter card or a target
// slot of the spelling screen. The button belongs to the scene's tree; the record only points
// at it and is dropped together with it.
struct SSelectKaButtonData {
    std::string text;      // the option text, or the one or two letters of a card or slot
    int displayIndex = 0;  // place of the card in the generated card list
    int order = 0;         // 1-based place of the card's piece in the word; 0 for a distractor
    engine::Button* button = nullptr;
    engine::Vec2 homePosition;   // where the button belongs when nobody drags it
    std::uint32_t lastMove = 0;  // milliseconds of the last drag move
    bool filled = false;         // slots only: the right card lies on it
};
