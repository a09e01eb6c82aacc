#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/sdl/RendererChoice.h"
#include "engine/backend/sdl/SdlHandles.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/backend/sdl/SdlTextRasterizer.h"
#include "engine/core/Backend.h"

namespace engine {

// SDL2 as the platform: a resizable window drawn by an accelerated renderer where a GPU
// runs OpenGL and by SDL's software renderer elsewhere (see RendererChoice), or, offscreen,
// a software renderer drawing into a memory surface with no display at all. The design area is
// laid into the window as the director's resolution policy says (stretched, or letterboxed
// with bars of the director's colour); resizing only changes that fit. F11 switches the
// window between full screen and a window.
//
// Offscreen, the clock is virtual (every frame lasts exactly one interval, nothing
// sleeps) so a tour of scenes runs as fast as it draws, and saveScreenshot() writes what
// was drawn as a PNG.
class SdlBackend : public Backend {
  public:
    enum class Mode { Window, Offscreen };

    explicit SdlBackend(Mode mode = Mode::Window);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    Mode mode() const { return mode_; }
    // Which renderer the window is drawn by: chosen by what the machine has unless forced.
    // Takes effect at the next open().
    void setRendererRequest(RendererChoice::Request request) { rendererRequest_ = request; }
    // The path the open window or surface draws on (offscreen: always software).
    RendererChoice::Path rendererPath() const { return rendererPath_; }
    bool isOffscreen() const { return mode_ == Mode::Offscreen; }

    bool open(const std::string& title, int width, int height) override;
    // Full screen on the desktop's own resolution (a kiosk), or a window. Asked before
    // open(), the window opens that way. Offscreen only the wish is kept.
    void setFullscreen(bool on);
    void toggleFullscreen() { setFullscreen(!fullscreen_); }
    bool isFullscreen() const { return fullscreen_; }
    void setTitle(const std::string& title) override;
    const std::string& title() const { return title_; }
    Size frameSize() const override { return frame_; }

    void pollEvents(Director& director) override;
    double waitNextFrame(double interval) override;
    double now() const override;

    std::shared_ptr<Texture> loadTexture(const std::string& fullPath) override;
    std::shared_ptr<Texture> decodeTexture(const std::string& bytes,
                                           const std::string& key) override;
    std::function<std::shared_ptr<void>()> pictureDecoder(const std::string& fullPath) override;
    std::shared_ptr<Texture> makeTexture(std::shared_ptr<void> decoded,
                                         const std::string& key) override;
    // Window pixels per design unit, at most 1 on each axis: the scale pictures are decoded
    // at. Off (always 1) with setDecodeAtWindowScale(false).
    Vec2 pictureScale() const;
    void setDecodeAtWindowScale(bool on) { decodeAtWindowScale_ = on; }

    Renderer* beginFrame(Color4F clearColor) override;
    void endFrame() override;
    bool quitRequested() const override { return quit_; }

    void startTextInput(const Rect& designRect) override;
    void stopTextInput() override;
    bool isTextInputActive() const { return textInput_; }

    std::shared_ptr<Texture> renderText(const TextStyle& style, const std::string& utf8) override;
    std::optional<Size> measureText(const TextStyle& style, const std::string& utf8) override;

    // On the software path (offscreen included) only what changed since the last frame is
    // drawn again (see SdlRenderer); off, every frame is drawn whole. On by default there.
    void setPartialRedraw(bool on);
    bool partialRedraw() const { return frameRenderer_ && frameRenderer_->partialRedraw(); }
    // The next frame is drawn whole.
    void redrawEverything();
    // Draws the last frame again, whole, over what is there: what a partial redraw must
    // equal (for checking it).
    void redrawLastFrameWhole();
    // A copy of the last drawn frame's pixels (ARGB8888); null (logged) when it cannot.
    SdlSurfacePtr copyFrame();
    // The window rectangles the last frame drew (empty: it changed nothing).
    const std::vector<SDL_Rect>& lastDrawnAreas() const { return lastDrawn_; }

    // Writes the last drawn frame as a PNG; false (logged) when it cannot.
    bool saveScreenshot(const std::string& pngPath);
    // A pixel of the last drawn frame (window pixels, top-left origin); transparent black
    // outside the frame.
    Color4B pixelAt(int x, int y);

    // The window (null offscreen), for platform code that needs SDL's own handle.
    SDL_Window* window() const { return window_.get(); }
    std::size_t openFontCount() const { return text_ ? text_->openFontCount() : 0; }

  private:
    void close();
    bool openWindow(int width, int height);
    bool openOffscreen(int width, int height);
    // `size`: the picture's own size, when the surface was scaled from it.
    std::shared_ptr<Texture> textureFromSurface(SdlSurfacePtr surface, const std::string& key,
                                                Size size = {});
    // A decoded picture scaled to the window: what the texture is made of, and its own size.
    std::shared_ptr<Texture> pictureTexture(SdlSurfacePtr picture, const std::string& key);
    // Window coordinates (points) to drawing pixels, where the two differ (high DPI).
    Vec2 toPixels(float x, float y) const;
    void updateFrameSize();
    void handleWindowEvent(const SDL_WindowEvent& event, Director& director);
    void handleKey(const SDL_KeyboardEvent& event, Director& director);
    void enterBackground();
    void enterForeground();

    Mode mode_;
    RendererChoice::Request rendererRequest_ = RendererChoice::Request::Auto;
    RendererChoice::Path rendererPath_ = RendererChoice::Path::Software;
    Uint32 subsystems_ = 0;
    bool imageReady_ = false;
    bool decodeAtWindowScale_ = true;
    bool fullscreen_ = false;
    std::string title_;
    Size frame_;
    SdlWindowPtr window_;
    SdlSurfacePtr surface_;
    // Shared so textures can tell whether their renderer is still alive.
    std::shared_ptr<SDL_Renderer> renderer_;
    std::unique_ptr<SdlRenderer> frameRenderer_;
    std::unique_ptr<SdlTextRasterizer> text_;
    std::vector<SDL_Rect> lastDrawn_;

    bool quit_ = false;
    bool background_ = false;
    bool textInput_ = false;
    // The one touch in progress: the mouse, or a finger of a touch screen.
    enum class Pointer { None, Mouse, Finger };
    Pointer pointer_ = Pointer::None;
    SDL_FingerID finger_ = 0;

    double virtualClock_ = 0;
    Uint64 lastFrame_ = 0;
    Uint64 nextDue_ = 0;
    bool framed_ = false;
};

}  // namespace engine
