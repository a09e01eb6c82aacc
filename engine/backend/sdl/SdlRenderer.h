#pragma once

#include <SDL.h>

#include <vector>

#include "engine/gfx/Renderer.h"

namespace engine {

// Draws the frame through an SDL renderer. Design space (y up, exact fit) is mapped to
// window pixels (y down) here, so nodes never see the window size. Quads that stay
// axis-aligned go through SDL's blitters, everything else through triangle geometry.
class SdlRenderer : public Renderer {
  public:
    explicit SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}

    // Starts a frame: design size stretched over `output` pixels, the target cleared.
    void begin(Size design, Size output, Color4F clearColor);
    // Drops clips left open by an unbalanced frame.
    void end();

    void drawTexture(const Texture& texture, const Rect& source, Size quad,
                     const AffineTransform& toDesign, Color4B tint, bool flipX,
                     bool flipY) override;
    void fillRect(const Rect& rect, const AffineTransform& toDesign, Color4B color) override;
    void pushClip(const Rect& designRect) override;
    void popClip() override;

    // Design space to window pixels (top-left origin).
    AffineTransform designToWindow() const { return designToWindow_; }
    // A design-space rectangle as whole window pixels.
    SDL_Rect windowRect(const Rect& designRect) const;

  private:
    void applyClip();
    // The part of the target that drawing may still touch.
    const SDL_Rect& activeArea() const { return clips_.empty() ? full_ : clips_.back(); }
    bool touchesActiveArea(float x0, float y0, float x1, float y1) const;

    SDL_Renderer* renderer_;
    AffineTransform designToWindow_;
    SDL_Rect full_{0, 0, 0, 0};
    std::vector<SDL_Rect> clips_;
};

}  // namespace engine
