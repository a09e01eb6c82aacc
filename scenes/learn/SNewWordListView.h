#pragma once

#include <string>

namespace engine {
class Button;
}  // namespace engine

// A button of a list together with the text it stands for: a row of the new-word book (its
// delete button and the row's English word), or an option of a test.
struct SNewWordListView {
    engine::Button* button = nullptr;  // owned by the scene's node tree
    std::string word;
};
