#pragma once

#include <functional>
#include <string>

#include "engine/core/Types.h"

namespace engine {

class Node;

// One finger (or the mouse) on the screen, in design coordinates.
struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 previousLocation;
    Vec2 startLocation;
};

namespace KeyCode {
// The Android back key; Escape on a desktop.
constexpr int Back = 6;
constexpr int Enter = 35;
constexpr int Backspace = 7;
// The keys that type a character (a letter in lower case, a digit, '-', '\'', '.') are
// kCharacter + the character.
constexpr int kCharacter = 0x10000;
constexpr int character(char c) {
    return kCharacter + static_cast<unsigned char>(c);
}
// The character a key types; 0 for other keys.
constexpr char characterOf(int keyCode) {
    return keyCode > kCharacter && keyCode < kCharacter + 128
               ? static_cast<char>(keyCode - kCharacter)
               : '\0';
}
}  // namespace KeyCode

// Touch events handled one touch at a time. A listener that returns true from onTouchBegan
// claims the touch and receives its moves and its end; with swallowTouches the touch goes
// no further back.
struct TouchListener {
    std::function<bool(const Touch&)> onTouchBegan;
    std::function<void(const Touch&)> onTouchMoved;
    std::function<void(const Touch&)> onTouchEnded;
    std::function<void(const Touch&)> onTouchCancelled;
    bool swallowTouches = false;
};

struct KeyboardListener {
    std::function<void(int keyCode)> onKeyPressed;
    std::function<void(int keyCode)> onKeyReleased;
    // Committed text (UTF-8) and the input method's composition in progress, delivered
    // while text input is on (an edit box has the focus).
    std::function<void(const std::string& text)> onTextInput;
    std::function<void(const std::string& composition)> onTextEditing;
};

}  // namespace engine
