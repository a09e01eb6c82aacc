#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "engine/gfx/Renderer.h"

namespace engine {

class SdlTexture;

// Draws the frame through an SDL renderer. Design space (y up) is mapped to
// window pixels (y down) here, so nodes never see the window size. Quads that stay
// axis-aligned go through SDL's blitters, everything else through triangle geometry.
//
// With partial redraws on (SDL's software renderer, whose target keeps its pixels from one
// frame to the next), a frame is first recorded as a list of draw commands and compared
// with the last frame's list; only the pixels under commands that differ are cleared and
// drawn again, by every command that touches them. A pixel outside those areas is covered
// by the same commands in the same order as before, so it cannot have changed. Scaled
// copies then go through a scaled texture kept while it is drawn, so a copy cut by a
// redraw area gives the same pixels as an uncut one (SDL's scaling blitter rounds its start
// differently when clipped) and a picture shown at a steady size is scaled once.
class SdlRenderer : public Renderer {
  public:
    explicit SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Starts a frame: design size stretched over `output` pixels, the target cleared (with
    // partial redraws: where something changed).
    void begin(Size design, Size output, Color4F clearColor);
    // The same with the design area drawn into `viewport` (window pixels, origin top left)
    // and the rest of the target filled with `bars`; nothing is drawn outside the viewport.
    void begin(Size design, Size output, const Rect& viewport, Color4F clearColor, Color4B bars);
    // Ends the frame: with partial redraws, draws what changed. Returns the window
    // rectangles drawn (the whole target when redrawing everything; none when nothing
    // changed).
    const std::vector<SDL_Rect>& end();

    // Partial redraws need a target that keeps its pixels between frames.
    void setPartialRedraw(bool on);
    bool partialRedraw() const { return partial_; }
    // The next frame redraws everything (the window was exposed, resized or reset).
    void invalidate() { invalidated_ = true; }
    // With partial redraws: draws the last frame's commands again over the whole target.
    void redrawWhole();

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
    struct Command {
        enum class Kind : std::uint8_t { Copy, CopyEx, Geometry, Fill, FillGeometry };
        Kind kind = Kind::Fill;
        std::uint64_t textureId = 0;
        SDL_Texture* handle = nullptr;
        SDL_Rect src{0, 0, 0, 0};
        SDL_Rect dst{0, 0, 0, 0};
        double angle = 0;
        int flip = 0;
        Color4B color;
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        std::array<SDL_Vertex, 4> vertices{};
        // The clip in force when it was drawn, and the pixels it may touch.
        SDL_Rect clip{0, 0, 0, 0};
        SDL_Rect bounds{0, 0, 0, 0};
        bool operator==(const Command& other) const;
    };
    struct ScaledKey {
        std::uint64_t textureId;
        int sx, sy, sw, sh, w, h;
        bool operator<(const ScaledKey& o) const {
            return std::tie(textureId, sx, sy, sw, sh, w, h) <
                   std::tie(o.textureId, o.sx, o.sy, o.sw, o.sh, o.w, o.h);
        }
    };
    struct Scaled {
        SDL_Texture* texture = nullptr;
        bool used = false;
    };

    void applyClip();
    // The part of the target that drawing may still touch.
    const SDL_Rect& activeArea() const { return clips_.empty() ? content_ : clips_.back(); }
    // Clears `area` (window pixels) as the frame's background: the bars' colour outside the
    // design area, the clear colour inside it.
    void clearArea(const SDL_Rect& area, Color4B clear, Color4B bars, const SDL_Rect& content);
    bool touchesActiveArea(float x0, float y0, float x1, float y1) const;
    // Draws now, or records for end().
    void submit(Command command, float x0, float y0, float x1, float y1);
    void run(const Command& command);
    // The copy's picture at its drawn size; null when it cannot be made.
    SDL_Texture* scaledCopy(const Command& command);
    void dropUnusedScaledCopies();
    // The areas that differ between the last frame's commands and this one's.
    void changedAreas(std::vector<SDL_Rect>& areas) const;

    SDL_Renderer* renderer_;
    AffineTransform designToWindow_;
    SDL_Rect full_{0, 0, 0, 0};
    // Where the design area lies; all of full_ without a letterbox.
    SDL_Rect content_{0, 0, 0, 0};
    Color4B bars_;
    std::vector<SDL_Rect> clips_;

    bool partial_ = false;
    bool invalidated_ = true;
    Color4B clear_;
    Color4B lastClear_;
    SDL_Rect lastFull_{0, 0, 0, 0};
    SDL_Rect lastContent_{0, 0, 0, 0};
    Color4B lastBars_;
    std::vector<Command> commands_;
    std::vector<Command> previous_;
    std::vector<SDL_Rect> drawn_;
    std::map<ScaledKey, Scaled> scaled_;
    // Nodes of dropped copies, for the next ones.
    std::vector<std::map<ScaledKey, Scaled>::node_type> spareNodes_;
};

}  // namespace engine
