#include "scenes/learn/TitleBand.h"

#include "engine/core/Node.h"

namespace title_band {

namespace {

// The face's middle above the picture's middle, as a share of the picture's height.
constexpr float kFaceAbove = 0.08f;

}  // namespace

engine::Vec2 TextPosition(const engine::Node& band) {
    const engine::Vec2 at = band.getPosition();
    const float height = band.getContentSize().height * band.getScaleY();
    return {at.x, at.y + kFaceAbove * height};
}

float CounterFontSize(bool phone) {
    return phone ? 36.0f : 48.0f;
}

}  // namespace title_band
