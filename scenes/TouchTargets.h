#pragma once

namespace engine {
class Node;
}  // namespace engine

// What a finger presses, on either device class. Two ways to make a button large enough:
// its touch area (GrowTouchTargets, for buttons that look right small), or its picture
// (growToTouchSize, on a phone, for a button whose picture would look too small to press
// there). Pictures that have a phone picture of their own a finger large need neither.

// How large a finger's target is on this device, in design units: 94 on a tablet
// (2048 × 1536) and 128 on a phone (1920 × 1080), about 9 mm on either.
float MinimumTouchTarget();

// Every button, check box and edit box under root (root included) takes touches in at least a
// finger's target around its middle; they keep how they look.
void GrowTouchTargets(engine::Node* root);

// The side a button's picture is scaled up to on a phone, in its design units: a little over
// the finger's target there, so that no rounding of the picture takes it below.
constexpr float kPhoneTouchSize = 130;

// Scales a button made from a picture drawn at the tablet's touch size, and shrunk with the
// phone's pictures, up to the phone's touch size; nothing on a tablet.
void growToTouchSize(engine::Node& node);
