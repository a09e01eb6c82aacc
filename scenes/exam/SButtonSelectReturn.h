#pragma once

namespace engine {
class Button;
}  // namespace engine

// A draggable word's home, and when it was last moved (GetTickCount milliseconds; 0 in the
// list of homes).
struct SButtonSelectReturn {
    engine::Button* button = nullptr;
    float x = 0;
    float y = 0;
    long long time = 0;
};
