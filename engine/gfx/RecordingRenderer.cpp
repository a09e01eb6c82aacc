#include "engine/gfx/RecordingRenderer.h"

#include <algorithm>

#include "engine/gfx/Texture.h"

namespace engine {

RecordingRenderer::DrawCall& RecordingRenderer::place(const Rect& rect,
                                                      const AffineTransform& toDesign) {
    // A call of an earlier frame is reused: its key keeps its storage, so a frame of
    // recording allocates nothing once the first frames have been seen.
    if (spare_.empty()) {
        calls_.emplace_back();
        calls_.back().textureKey.reserve(keyRoom_);
    } else {
        calls_.push_back(std::move(spare_.back()));
        spare_.pop_back();
    }
    DrawCall& call = calls_.back();
    call.textureKey.clear();
    call.source = Rect();
    call.tint = Color4B();
    call.flipX = false;
    call.flipY = false;
    call.clip.reset();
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
    DrawCall& call = place(Rect(0, 0, quad.width, quad.height), toDesign);
    call.kind = DrawCall::Kind::Texture;
    // Every slot gets room for the longest key seen (at clear()), so that slots stop
    // growing however the calls of later frames fall on them.
    keyRoom_ = std::max(keyRoom_, texture.key().size());
    call.textureKey.assign(texture.key());
    call.source = source;
    call.tint = tint;
    call.flipX = flipX;
    call.flipY = flipY;
}

void RecordingRenderer::fillRect(const Rect& rect, const AffineTransform& toDesign, Color4B color) {
    DrawCall& call = place(rect, toDesign);
    call.kind = DrawCall::Kind::Fill;
    call.tint = color;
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

void RecordingRenderer::reserve(std::size_t calls, std::size_t keyLength) {
    keyRoom_ = std::max(keyRoom_, keyLength);
    calls_.reserve(calls);
    spare_.reserve(calls);
    while (calls_.size() + spare_.size() < calls) {
        spare_.emplace_back();
    }
    for (DrawCall& call : spare_) {
        call.textureKey.reserve(keyRoom_);
    }
}

void RecordingRenderer::clear() {
    // Backwards, so that the next frame's first call takes this frame's first call's slot.
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
        spare_.push_back(std::move(*it));
        spare_.back().textureKey.reserve(keyRoom_);
    }
    calls_.clear();
    clips_.clear();
    blend_ = BlendMode::Alpha;
}

}  // namespace engine
