#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/gfx/Renderer.h"

namespace engine {

// A renderer that draws nothing and keeps what it was asked to draw, so tests can check a
// frame without pixels.
class RecordingRenderer : public Renderer {
  public:
    struct DrawCall {
        enum class Kind { Texture, Fill };
        Kind kind = Kind::Texture;
        // The texture's key; empty for fills.
        std::string textureKey;
        // Texture pixels drawn (empty for fills).
        Rect source;
        // The quad's corners in design space, from node-space (0, 0), (w, 0), (w, h), (0, h).
        Vec2 corners[4];
        // The axis-aligned design-space bounds of the quad.
        Rect bounds;
        Color4B tint;
        bool flipX = false;
        bool flipY = false;
        BlendMode blend = BlendMode::Alpha;
        // The clip in force (the intersection of the pushed ones); none when unclipped.
        std::optional<Rect> clip;
    };

    void drawTexture(const Texture& texture, const Rect& source, Size quad,
                     const AffineTransform& toDesign, Color4B tint, bool flipX,
                     bool flipY) override;
    void fillRect(const Rect& rect, const AffineTransform& toDesign, Color4B color) override;
    void pushClip(const Rect& designRect) override;
    void popClip() override;
    void setBlendMode(BlendMode mode) override { blend_ = mode; }

    const std::vector<DrawCall>& calls() const { return calls_; }
    // The calls that drew the texture of this key.
    std::vector<DrawCall> callsForTexture(const std::string& key) const;
    std::size_t clipDepth() const { return clips_.size(); }
    // Makes room for this many calls with keys of this length, so that recording them
    // allocates nothing (a benchmark counting a frame's allocations wants that).
    void reserve(std::size_t calls, std::size_t keyLength);
    // Forgets the calls; a new frame starts unclipped with alpha blending.
    void clear();

  private:
    // Appends a call placed at the rectangle, its other fields at their defaults.
    DrawCall& place(const Rect& rect, const AffineTransform& toDesign);

    std::vector<DrawCall> calls_;
    // Calls of earlier frames, kept for their storage.
    std::vector<DrawCall> spare_;
    std::size_t keyRoom_ = 64;
    std::vector<Rect> clips_;
    BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace engine
