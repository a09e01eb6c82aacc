#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/gfx/Renderer.h"

union pixman_image;

namespace engine {

class PixmanCanvas;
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
//
// Given the surface it draws on (an offscreen surface, a window's surface), the renderer
// draws in software itself with pixman rather than through SDL's blitters, which blend and
// scale a pixel at a time: its textures then hold premultiplied pixels (SdlTexture), scaled
// copies are filtered smoothly (bilinear up, averaged down), turned pictures and shapes get
// soft edges. SDL's renderer still owns the surface, presents it and reads it back.
class SdlRenderer : public Renderer {
  public:
    // `target` is asked for the surface at every frame (a window's changes with its size);
    // where it gives none, or one of a pixel format pixman cannot write, SDL draws.
    explicit SdlRenderer(SDL_Renderer* renderer, std::function<SDL_Surface*()> target = {});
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
    // Drawing in software itself (see above): textures must then hold their own pixels.
    bool drawsItself() const { return canvas_ != nullptr; }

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
        pixman_image* picture = nullptr;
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
    // A picture's part at a drawn size; for a turned one, also the map from its box's
    // pixels to the part's (pixman's fixed-point matrix) and the filter.
    struct ScaledKey {
        std::uint64_t textureId;
        int sx, sy, sw, sh, w, h;
        std::array<std::int32_t, 6> turn;
        int filter;
        bool operator<(const ScaledKey& o) const {
            return std::tie(textureId, sx, sy, sw, sh, w, h, turn, filter) <
                   std::tie(o.textureId, o.sx, o.sy, o.sw, o.sh, o.w, o.h, o.turn, o.filter);
        }
    };
    struct Scaled {
        SDL_Texture* texture = nullptr;
        pixman_image* picture = nullptr;
        bool used = false;
    };

    void applyClip();
    // The clip of what is drawn next, in window pixels; null for none.
    void setClip(const SDL_Rect* rect);
    // Makes the canvas draw on the target as it is now; false when there is none.
    bool bindCanvas();
    // The part of the target that drawing may still touch.
    const SDL_Rect& activeArea() const { return clips_.empty() ? content_ : clips_.back(); }
    // Clears `area` (window pixels) as the frame's background: the bars' colour outside the
    // design area, the clear colour inside it.
    void clearArea(const SDL_Rect& area, Color4B clear, Color4B bars, const SDL_Rect& content);
    bool touchesActiveArea(float x0, float y0, float x1, float y1) const;
    // Draws now, or records for end().
    void submit(Command command, float x0, float y0, float x1, float y1);
    void run(const Command& command);
    void runInSoftware(const Command& command);
    // The copy's picture at its drawn size; null when it cannot be made.
    SDL_Texture* scaledCopy(const Command& command);
    pixman_image* scaledPicture(const Command& command);
    // Draws the command's picture turned (or sheared) as the three picture points `t` land
    // on the window points `p` (of the picture's corners (0,0), (w,0), (0,h)), through a copy
    // of the picture at that turn kept while it is drawn.
    void paintTurned(const Command& command, const double t[3][2], const double p[3][2],
                     bool smooth);
    // The copy kept under `key`, marked as drawn this frame; null when there is none.
    Scaled* keptCopy(const ScaledKey& key);
    void keepScaled(const ScaledKey& key, Scaled copy);
    void dropUnusedScaledCopies();
    // Drawing in software: the last command that replaces every pixel of `area`; the
    // number of commands when none does.
    std::size_t lastCovering(const SDL_Rect& area) const;
    // The areas that differ between the last frame's commands and this one's.
    void changedAreas(std::vector<SDL_Rect>& areas) const;

    SDL_Renderer* renderer_;
    // Drawing in software ourselves; null where SDL draws.
    std::unique_ptr<PixmanCanvas> canvas_;
    bool surfaceMissing_ = false;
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
