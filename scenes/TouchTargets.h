#pragma once

namespace engine {
class Node;
}

// How large a finger's target is on this device, in design units: 94 on a tablet
// (2048 × 1536) and 128 on a phone (1920 × 1080), about 9 mm on either.
float MinimumTouchTarget();

// Every button, check box and edit box under root (root included) takes touches in at least a
// finger's target around its middle; they keep how they look.
void GrowTouchTargets(engine::Node* root);
