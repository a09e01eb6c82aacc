#pragma once

namespace engine {
class Node;
}  // namespace engine

// Smallest touch target on a phone, in its design units: a phone's screen is small for its
// design size, so what a finger presses there is larger in units than on a tablet.
constexpr float kPhoneTouchSize = 130;

// Scales a button made from a picture drawn at the tablet's touch size, and shrunk with the
// phone's pictures, up to the phone's touch size; nothing on a tablet.
void growToTouchSize(engine::Node& node);
