#pragma once

#include <array>

#include "scenes/exam/TestPaperJsonData.h"

namespace engine {
class Button;
class ImageView;
}  // namespace engine

// The state of one choice or reading question on its page. The widgets belong to the page.
struct SSelectTilteOption {
    TestPaperJsonData question;
    // The frame behind a picture option; null for text options and empty items.
    std::array<engine::ImageView*, TestPaperJsonData::kItems> backgrounds{};
    // Index k is item k + 1; null for an empty item.
    std::array<engine::Button*, TestPaperJsonData::kItems> buttons{};
    // Item number chosen, -1 for none.
    int chosen = -1;
    // The answer number, -1 before it is set.
    int correct = -1;
    engine::ImageView* mark = nullptr;

    bool isRight() const { return chosen == correct && chosen > 0; }
};
