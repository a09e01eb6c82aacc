#include "engine/gfx/RecordingRenderer.h"

#include "engine/gfx/Texture.h"

namespace engine {

RecordingRenderer::DrawCall RecordingRenderer::place(const Rect& rect,
                                                     const AffineTransform& toDesign) const {
    DrawCall call;
    call.corners[0] = toDesign.apply({rect.minX(), rect.minY()});
    call.corners[1] = toDesign.apply({rect.maxX(), rect.minY()});
    call.corners[2] = toDesign.apply({rect.maxX(), rect.maxY()});
    call.corners[3] = toDesign.apply({rect.minX(), rect.maxY()});
    call.bounds = toDesign.applyToRect(rect);
    call.blend = blend_;
    if (!clips_.empty()) {
        call.clip = clips_.back();
    }
    return call;
}

void RecordingRenderer::drawTexture(const Texture& texture, const Rect& source, Size quad,
                                    const AffineTransform& toDesign, Color4B tint, bool flipX,
                                    bool flipY) {
    DrawCall call = place(Rect(0, 0, quad.width, quad.height), toDesign);
    call.kind = DrawCall::Kind::Texture;
    call.textureKey = texture.key();
    call.source = source;
    call.tint = tint;
    call.flipX = flipX;
    call.flipY = flipY;
    calls_.push_back(std::move(call));
}

void RecordingRenderer::fillRect(const Rect& rect, const AffineTransform& toDesign, Color4B color) {
    DrawCall call = place(rect, toDesign);
    call.kind = DrawCall::Kind::Fill;
    call.tint = color;
    calls_.push_back(std::move(call));
}

void RecordingRenderer::pushClip(const Rect& designRect) {
    clips_.push_back(clips_.empty() ? designRect : clips_.back().intersection(designRect));
}

void RecordingRenderer::popClip() {
    if (!clips_.empty()) {
        clips_.pop_back();
    }
}

std::vector<RecordingRenderer::DrawCall> RecordingRenderer::callsForTexture(
    const std::string& key) const {
    std::vector<DrawCall> out;
    for (const DrawCall& call : calls_) {
        if (call.kind == DrawCall::Kind::Texture && call.textureKey == key) {
            out.push_back(call);
        }
    }
    return out;
}

void RecordingRenderer::clear() {
    calls_.clear();
    clips_.clear();
    blend_ = BlendMode::Alpha;
}

}  // namespace engine
