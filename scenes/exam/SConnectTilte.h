#pragma once

#include <array>
#include <string>

#include "scenes/exam/TestPaperJsonData.h"

namespace engine {
class Button;
class ImageView;
class Node;
class Text;
}  // namespace engine

// The state of one picture-matching or ordering question: slots to drop words on, the
// draggable words in their shuffled order, the expected and the placed word of each slot.
struct SConnectTilte {
    TestPaperJsonData question;
    std::array<engine::Node*, TestPaperJsonData::kItems> slots{};
    std::array<engine::Button*, TestPaperJsonData::kItems> words{};
    std::array<std::string, TestPaperJsonData::kItems> expected{};
    std::array<std::string, TestPaperJsonData::kItems> placed{};
    engine::ImageView* mark = nullptr;
    std::array<engine::Node*, TestPaperJsonData::kItems> answerLabels{};

    // Every slot holds its expected word (two empty texts are equal).
    bool isRight() const { return placed == expected; }
};
