/*
 * Connects the engine to SDL: it opens a window or an offscreen surface, turns SDL events into
 * touches, keys and text for the director's dispatcher, paces the frames and makes textures from
 * pictures and text. open() builds the SDL renderer and then the frame renderer on top of it, and
 * close() takes them down in reverse. A frame is drawn between beginFrame() and endFrame(), which
 * presents it as the chosen path needs. Offscreen, the same code runs on a virtual clock with
 * nothing to present. Pictures are decoded either in one call or in two halves, a decoder for a
 * worker thread and makeTexture() for the main one.
 */
#include "engine/backend/sdl/SdlBackend.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/backend/sdl/OpenGlProbe.h"
#include "engine/backend/sdl/PictureScaler.h"
#include "engine/backend/sdl/SdlTexture.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// After a stall (the window dragged, the machine asleep) timers move on by this much at
// most instead of leaping.
constexpr double kLongestFrame = 0.5;

void startImageDecoders() {
    // SDL_image keeps its decoders for the life of the process; they are loaded once.
    static const bool started = [] {
        int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
        // IMG_Init() returns a mask of what is ready, so both bits are compared; a partial success
        // is logged and the program goes on.
        if ((IMG_Init(wanted) & wanted) != wanted) {
            log("sdl: some picture decoders are missing: %s", IMG_GetError());
        }
        return true;
    }();
    (void)started;
}

// The engine's code of a key the program listens to; -1 for the others.
int keyCodeOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Back;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Enter;
        case SDLK_MINUS:
        case SDLK_QUOTE:
        case SDLK_PERIOD:
            // SDL's codes for printable keys are their ASCII characters, so the cast loses
            // nothing.
            return KeyCode::character(static_cast<char>(key));
        default:
            break;
    }
    // SDL names a letter key by its unshifted character, so letters arrive in lower case whether
    // Shift is held or not.
    if ((key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9)) {
        return KeyCode::character(static_cast<char>(key));
    }
    return -1;
}

}  // namespace

SdlBackend::SdlBackend(Mode mode) : mode_(mode) {}

SdlBackend::~SdlBackend() {
    close();
}

// Also runs at the start of open() and after a failed one, so each step must cope with members
// that were never set. The order matters: the frame renderer holds a plain pointer to the SDL
// renderer, the renderer draws on the surface or window, and the window needs the video subsystem.
void SdlBackend::close() {
    if (textInput_) {
        stopTextInput();
    }
    frameRenderer_.reset();
    text_.reset();
    // Textures made by this renderer see it die and stop touching their pixels.
    renderer_.reset();
    surface_.reset();
    window_.reset();
    if (subsystems_) {
        SDL_QuitSubSystem(subsystems_);
        subsystems_ = 0;
    }
    pointer_ = Pointer::None;
}

bool SdlBackend::open(const std::string& title, int width, int height) {
    // Opening again starts from nothing; a second open() does not reuse the old window or
    // renderer.
    close();
    if (width <= 0 || height <= 0) {
        log("sdl: cannot open a %dx%d surface", width, height);
        return false;
    }
    title_ = title;
    quit_ = false;
    background_ = false;
    bool opened = isOffscreen() ? openOffscreen(width, height) : openWindow(width, height);
    if (!opened) {
        // The open functions return at the first failure and leave what they had made so far; it
        // is released here.
        close();
        return false;
    }
    startImageDecoders();
    // In software the frames are drawn by our own renderer straight into the surface SDL's
    // software renderer would draw on.
    std::function<SDL_Surface*()> target;
    // On the hardware path `target` stays empty. The lambdas capture plain pointers, so the frame
    // renderer that holds them must go before the surface or window, as close() sees to.
    if (rendererPath_ == RendererChoice::Path::Software) {
        if (surface_) {
            target = [surface = surface_.get()] { return surface; };
        } else {
            // Asked for at each call, since SDL replaces a window's surface when its size changes
            // and the old pointer is then invalid.
            target = [window = window_.get()] { return SDL_GetWindowSurface(window); };
        }
    }
    frameRenderer_ = std::make_unique<SdlRenderer>(renderer_.get(), std::move(target));
    // The software renderer's target keeps its pixels from frame to frame; an OpenGL back
    // buffer does not.
    frameRenderer_->setPartialRedraw(rendererPath_ == RendererChoice::Path::Software);
    text_ = std::make_unique<SdlTextRasterizer>();
    // Needs the renderer or surface made above, and sets the frame size that beginFrame() and the
    // touch mapping use.
    updateFrameSize();
    // A defined first picture, even before anything is drawn.
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    virtualClock_ = 0;
    lastFrame_ = SDL_GetPerformanceCounter();
    nextDue_ = lastFrame_;
    // Makes the first waitNextFrame() in a window return at once with a step of 0.
    framed_ = false;
    return true;
}

bool SdlBackend::openOffscreen(int width, int height) {
    // Events only: tests and tours feed input through SDL's queue; no video driver, so no
    // display is ever looked for.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        log("sdl: cannot start events: %s", SDL_GetError());
        return false;
    }
    // Recorded as soon as the start succeeds, so close() undoes it even if a later step here
    // fails.
    subsystems_ = SDL_INIT_EVENTS;
    rendererPath_ = RendererChoice::Path::Software;
    // pixelAt() reads this surface as whole 32-bit pixels, so the depth must stay 32.
    surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface_) {
        log("sdl: cannot make a %dx%d surface: %s", width, height, SDL_GetError());
        return false;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface_.get());
    if (!renderer) {
        log("sdl: no software renderer: %s", SDL_GetError());
        return false;
    }
    // The renderer is shared with the textures made from it, and the deleter goes along with the
    // pointer.
    renderer_.reset(renderer, SDL_DestroyRenderer);
    return true;
}

bool SdlBackend::openWindow(int width, int height) {
    // Asked before SDL's video starts: the probe's child must not share our display
    // connection.
    const RendererChoice choice =
        RendererChoice::decide(rendererRequest_, rendererRequest_ == RendererChoice::Request::Auto
                                                     ? OpenGlProbe::rememberedRendererName()
                                                     : std::nullopt);
    const bool hardware = choice.path == RendererChoice::Path::Hardware;
    // Tells what was chosen; a hardware choice can still end in software below, and that is logged
    // separately.
    log("sdl: drawing %s (%s)", hardware ? "with OpenGL" : "in software", choice.reason.c_str());
    if (hardware) {
        // Hints belong to the whole process, so those an earlier software open() set are undone
        // here.
        SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    } else {
        // Without this SDL would still show the software renderer's frames through an
        // OpenGL texture, loading the very driver this path is meant to avoid.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // One touch at a time from one source: SDL must not invent touches from the mouse; the
    // mouse events it invents from touches are ignored below.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("sdl: cannot start video: %s", SDL_GetError());
        return false;
    }
    subsystems_ = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    // An OpenGL renderer needs an OpenGL window; made as one from the start, SDL need not
    // destroy and re-create it.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   (hardware ? SDL_WINDOW_OPENGL : 0) |
                   (fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // The hints above and the subsystem come first, as SDL reads most of these hints when video,
    // window or renderer is made.
    window_.reset(SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   width, height, flags));
    // If no OpenGL window can be had, a plain one is tried. `hardware` stays true, so an
    // accelerated renderer is still asked for on it.
    if (!window_ && hardware) {
        window_.reset(SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED, width, height,
                                       flags & ~static_cast<Uint32>(SDL_WINDOW_OPENGL)));
    }
    if (!window_) {
        log("sdl: cannot open a %dx%d window: %s", width, height, SDL_GetError());
        return false;
    }
    SDL_Renderer* renderer = nullptr;
    // Holds what was really made, not what was chosen: it turns to Hardware only once an
    // accelerated renderer exists. open() reads it to pick the drawing target and partial redraw.
    rendererPath_ = RendererChoice::Path::Software;
    if (hardware) {
        renderer = SDL_CreateRenderer(window_.get(), -1,
                                      SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (renderer) {
            rendererPath_ = RendererChoice::Path::Hardware;
        } else {
            log("sdl: no accelerated renderer (%s), drawing in software", SDL_GetError());
        }
    }
    // Reached on the software path and also when the accelerated renderer failed, so a machine
    // with a bad driver still gets a picture.
    if (!renderer) {
        renderer = SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        log("sdl: no renderer: %s", SDL_GetError());
        return false;
    }
    renderer_.reset(renderer, SDL_DestroyRenderer);
    // The input method stays off until an edit box takes the focus.
    SDL_StopTextInput();
    return true;
}

// Without a window the wish is only remembered, and openWindow() turns it into a window flag. When
// SDL refuses the change, fullscreen_ keeps its old value and so still matches the window.
void SdlBackend::setFullscreen(bool on) {
    if (!window_) {
        fullscreen_ = on;
        return;
    }
    if (SDL_SetWindowFullscreen(window_.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log("sdl: cannot %s full screen: %s", on ? "go" : "leave", SDL_GetError());
        return;
    }
    fullscreen_ = on;
    // The size-changed event follows; the frame is measured now so the next frame fits.
    updateFrameSize();
    redrawEverything();
}

void SdlBackend::setTitle(const std::string& title) {
    title_ = title;
    if (window_) {
        SDL_SetWindowTitle(window_.get(), title_.c_str());
    }
}

// Measures the frame in pixels, from the surface offscreen and from the renderer's output in a
// window, which on a high-DPI display is larger than the window's own size. If SDL cannot tell,
// the last size stays.
void SdlBackend::updateFrameSize() {
    if (surface_) {
        frame_ = Size(static_cast<float>(surface_->w), static_cast<float>(surface_->h));
        return;
    }
    int w = 0;
    int h = 0;
    if (renderer_ && SDL_GetRendererOutputSize(renderer_.get(), &w, &h) == 0) {
        frame_ = Size(static_cast<float>(w), static_cast<float>(h));
    }
}

// Maps window points, in which SDL reports the mouse, to frame pixels. With a window 800 points
// wide and a frame of 1600 pixels, x = 100 becomes 200. Without a window, or with one of no size,
// the point is returned unchanged, which also avoids a division by zero.
Vec2 SdlBackend::toPixels(float x, float y) const {
    if (!window_) {
        return {x, y};
    }
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_.get(), &w, &h);
    if (w <= 0 || h <= 0) {
        return {x, y};
    }
    return {x * frame_.width / static_cast<float>(w), y * frame_.height / static_cast<float>(h)};
}

// --- events -------------------------------------------------------------------------

void SdlBackend::enterBackground() {
    // Minimising and the system's own background event may both report the same change; the flag
    // lets the application hear it once. enterForeground() mirrors this.
    if (background_) {
        return;
    }
    background_ = true;
    if (Application* app = Application::getInstance()) {
        app->applicationDidEnterBackground();
    }
}

void SdlBackend::enterForeground() {
    if (!background_) {
        return;
    }
    background_ = false;
    if (Application* app = Application::getInstance()) {
        app->applicationWillEnterForeground();
    }
}

void SdlBackend::handleWindowEvent(const SDL_WindowEvent& event, Director& director) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
            // The window's content may be lost, so the next frame is drawn whole, and the director
            // is told that one is needed even if the scene has not changed.
            redrawEverything();
            director.setNeedsRedraw();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The device class and the design stay; only the stretch changes.
            updateFrameSize();
            redrawEverything();
            director.setNeedsRedraw();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            // Does nothing unless the application was in the background, so maximising a visible
            // window only redraws it.
            enterForeground();
            redrawEverything();
            director.setNeedsRedraw();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // The release may go to another window, so a touch in progress is cancelled here. With
            // pointer_ cleared, a late motion or release is ignored until the next press.
            if (pointer_ != Pointer::None) {
                pointer_ = Pointer::None;
                director.getEventDispatcher().touchCancelled(0);
            }
            break;
        case SDL_WINDOWEVENT_CLOSE:
            quit_ = true;
            break;
        default:
            break;
    }
}

void SdlBackend::handleKey(const SDL_KeyboardEvent& event, Director& director) {
    // The window's own key: the scenes never hear it.
    if (event.keysym.sym == SDLK_F11) {
        // Repeats are skipped, or holding the key would flip the mode back and forth. The release
        // is swallowed as well.
        if (event.type == SDL_KEYDOWN && !event.repeat) {
            toggleFullscreen();
            director.setNeedsRedraw();
        }
        return;
    }
    int code = keyCodeOf(event.keysym.sym);
    if (code < 0) {
        return;
    }
    EventDispatcher& dispatcher = director.getEventDispatcher();
    // Handled before the repeat check, so releases of known keys are passed on without further
    // tests.
    if (event.type == SDL_KEYUP) {
        dispatcher.keyReleased(code);
        return;
    }
    // Held Backspace deletes on; a held Back key goes back once.
    if (event.repeat && code != KeyCode::Backspace) {
        return;
    }
    dispatcher.keyPressed(code);
}

// Empties SDL's queue and passes on one touch, id 0. pointer_ tells who owns it: the first press
// of the mouse or a finger takes it, and other presses are ignored until it is released or
// cancelled. Motion and release count only from the owner, so scenes see a began before any moved
// or ended.
void SdlBackend::pollEvents(Director& director) {
    EventDispatcher& dispatcher = director.getEventDispatcher();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                // Only noted here; the events still queued are handled first.
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                handleWindowEvent(event.window, director);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                enterBackground();
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                enterForeground();
                redrawEverything();
                director.setNeedsRedraw();
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                // The device has dropped pixels it held, so the next frame cannot build on the
                // last one.
                redrawEverything();
                director.setNeedsRedraw();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.which != SDL_TOUCH_MOUSEID &&
                    event.button.button == SDL_BUTTON_LEFT && pointer_ == Pointer::None) {
                    pointer_ = Pointer::Mouse;
                    // Two steps: window points to frame pixels, then frame pixels to the design's
                    // coordinates by the director.
                    Vec2 p = toPixels(static_cast<float>(event.button.x),
                                      static_cast<float>(event.button.y));
                    dispatcher.touchBegan(0, director.convertFromWindow(p.x, p.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.which != SDL_TOUCH_MOUSEID && pointer_ == Pointer::Mouse) {
                    Vec2 p = toPixels(static_cast<float>(event.motion.x),
                                      static_cast<float>(event.motion.y));
                    dispatcher.touchMoved(0, director.convertFromWindow(p.x, p.y));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                // A release without a press that was taken, for example after the focus was lost,
                // ends nothing.
                if (event.button.which != SDL_TOUCH_MOUSEID &&
                    event.button.button == SDL_BUTTON_LEFT && pointer_ == Pointer::Mouse) {
                    pointer_ = Pointer::None;
                    Vec2 p = toPixels(static_cast<float>(event.button.x),
                                      static_cast<float>(event.button.y));
                    dispatcher.touchEnded(0, director.convertFromWindow(p.x, p.y));
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const SDL_TouchFingerEvent& f = event.tfinger;
                // Touches that SDL makes from the mouse are skipped, as the mouse events
                // themselves are handled above.
                if (f.touchId == SDL_MOUSE_TOUCHID) {
                    break;
                }
                // Finger positions are fractions of the window.
                Vec2 at = director.convertFromWindow(f.x * frame_.width, f.y * frame_.height);
                if (event.type == SDL_FINGERDOWN) {
                    if (pointer_ == Pointer::None) {
                        pointer_ = Pointer::Finger;
                        // Remembered so that a second finger's motion or lifting is not taken for
                        // the first one's.
                        finger_ = f.fingerId;
                        dispatcher.touchBegan(0, at);
                    }
                } else if (pointer_ == Pointer::Finger && f.fingerId == finger_) {
                    if (event.type == SDL_FINGERMOTION) {
                        dispatcher.touchMoved(0, at);
                    } else {
                        // Only the owning finger frees the pointer; one that is still down from
                        // before does not take over, since it sends no new FINGERDOWN.
                        pointer_ = Pointer::None;
                        dispatcher.touchEnded(0, at);
                    }
                }
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                handleKey(event.key, director);
                break;
            case SDL_TEXTINPUT:
                dispatcher.textInput(event.text.text);
                break;
            case SDL_TEXTEDITING:
                dispatcher.textEditing(event.edit.text);
                break;
            case SDL_TEXTEDITING_EXT:
                // Long compositions come in a buffer SDL hands over to us.
                if (event.editExt.text) {
                    dispatcher.textEditing(event.editExt.text);
                    // This event type gives its receiver the buffer, so it would leak if it were
                    // not freed here, after its use.
                    SDL_free(event.editExt.text);
                }
                break;
            default:
                break;
        }
    }
}

// Tells the input method where the edit box is, so that its candidate list can appear beside it,
// and switches text events on. The design rectangle is converted to frame pixels and then divided
// down to window points: with two pixels to a point, a left edge at pixel 300 is given as 150.
void SdlBackend::startTextInput(const Rect& designRect) {
    Director& director = Director::instance();
    Vec2 scale = director.getWindowScale();
    const Vec2 topLeft = director.convertToWindow({designRect.minX(), designRect.maxY()});
    float left = topLeft.x;
    float top = topLeft.y;
    // The rectangle is in window points; the frame may be in finer pixels.
    Vec2 pixelsPerPoint = toPixels(1, 1);
    // A frame without a size would make this 0, so 1 stands in and the divisions below stay
    // defined.
    float px = pixelsPerPoint.x > 0 ? pixelsPerPoint.x : 1;
    float py = pixelsPerPoint.y > 0 ? pixelsPerPoint.y : 1;
    SDL_Rect rect{static_cast<int>(std::lround(left / px)), static_cast<int>(std::lround(top / py)),
                  static_cast<int>(std::lround(designRect.size.width * scale.x / px)),
                  static_cast<int>(std::lround(designRect.size.height * scale.y / py))};
    SDL_SetTextInputRect(&rect);
    SDL_StartTextInput();
    textInput_ = true;
}

// close() calls this while textInput_ is set, so that the input method is not left on when the
// window goes.
void SdlBackend::stopTextInput() {
    SDL_StopTextInput();
    textInput_ = false;
}

// --- clock --------------------------------------------------------------------------

double SdlBackend::waitNextFrame(double interval) {
    // Offscreen, time is counted and not measured: each call moves the clock by exactly `interval`
    // without sleeping, so a run gives the same steps on a slow machine as on a fast one.
    if (isOffscreen()) {
        virtualClock_ += interval;
        return interval;
    }
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    // The interval in counter ticks; a negative one counts as 0. At 1,000,000 ticks a second, 0.02
    // s is 20,000 ticks.
    const Uint64 step =
        static_cast<Uint64>(std::max(0.0, interval) * static_cast<double>(frequency));
    Uint64 now = SDL_GetPerformanceCounter();
    if (!framed_) {
        // The first picture is not held back to a frame boundary: it is drawn at once.
        framed_ = true;
        nextDue_ = now;
        lastFrame_ = now;
        return 0;
    }
    // Counted from the last due time and not from now, so a late wake-up shortens the next wait
    // instead of shifting every later frame.
    nextDue_ += step;
    // Far behind (a long frame): start counting afresh rather than racing to catch up.
    if (nextDue_ + step < now) {
        // With a step of 16 ms and a frame due at 100, a call at 110 keeps the schedule and the
        // next is due at 116; a call at 117 is more than a step late, so counting restarts at 117.
        nextDue_ = now;
    }
    // Sleep in whole milliseconds; the remainder is carried by nextDue_, so the average
    // rate stays exact without spinning.
    while (now < nextDue_) {
        Uint32 ms = static_cast<Uint32>((nextDue_ - now) * 1000 / frequency);
        // Less than a millisecond is left, too little for SDL_Delay(), so the frame starts that
        // much early.
        if (ms == 0) {
            break;
        }
        SDL_Delay(ms);
        now = SDL_GetPerformanceCounter();
    }
    // The step is the time really passed, not the interval asked for, so animations keep their
    // speed when frames are late.
    double dt = static_cast<double>(now - lastFrame_) / static_cast<double>(frequency);
    lastFrame_ = now;
    // After a stall of 3 s the caller gets 0.5; as lastFrame_ has already moved to now, the rest
    // is dropped and not made up later.
    return std::min(dt, kLongestFrame);
}

// Seconds on the clock that waitNextFrame() uses. Offscreen it starts at 0 with open(); in a
// window its starting point is arbitrary, so only differences between two readings mean anything.
double SdlBackend::now() const {
    if (isOffscreen()) {
        return virtualClock_;
    }
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// --- pictures -----------------------------------------------------------------------

std::shared_ptr<Texture> SdlBackend::textureFromSurface(SdlSurfacePtr surface,
                                                        const std::string& key, Size size) {
    if (!surface || !renderer_) {
        return nullptr;
    }
    if (surface->w <= 0 || surface->h <= 0) {
        // Nothing to upload (an empty text): a texture with a size and no pixels.
        return std::make_shared<SdlTexture>(
            renderer_, nullptr,
            Size(static_cast<float>(surface->w), static_cast<float>(surface->h)), key);
    }
    // `size` is passed apart from the surface because the pixels may have been scaled down while
    // the picture keeps its own size.
    return SdlTexture::fromSurface(renderer_, surface.get(), key, size,
                                   frameRenderer_ && frameRenderer_->drawsItself());
}

Vec2 SdlBackend::pictureScale() const {
    // The scale at which pictures are decoded, capped at 1 on each axis: pictures are made smaller
    // for a small window but not enlarged. A window scale of 1.5 by 0.5 gives 1 by 0.5. Without a
    // director, or with the option off, pictures keep their size.
    if (!decodeAtWindowScale_ || !Director::exists()) {
        return {1, 1};
    }
    Vec2 scale = Director::instance().getWindowScale();
    return {std::min(scale.x, 1.0f), std::min(scale.y, 1.0f)};
}

namespace {

// What a worker hands back: the picture at the window's scale and its own size.
struct DecodedPicture {
    // Null when decoding failed, and `error` then says why.
    SdlSurfacePtr pixels;
    // The size before scaling, which layout goes by.
    Size size;
    // SDL keeps its error text per thread, so the worker must take it along; the main thread could
    // not read it later.
    std::string error;
};

DecodedPicture decodeAtScale(SdlSurfacePtr picture, Vec2 scale) {
    DecodedPicture decoded;
    if (!picture) {
        decoded.error = IMG_GetError();
        return decoded;
    }
    // Read before the picture is moved into the scaler, after which it is gone.
    decoded.size = Size(static_cast<float>(picture->w), static_cast<float>(picture->h));
    decoded.pixels = PictureScaler::toWindowScale(std::move(picture), scale.x, scale.y);
    return decoded;
}

}  // namespace

std::shared_ptr<Texture> SdlBackend::pictureTexture(SdlSurfacePtr picture, const std::string& key) {
    DecodedPicture decoded = decodeAtScale(std::move(picture), pictureScale());
    return textureFromSurface(std::move(decoded.pixels), key, decoded.size);
}

// Gives a job for a worker thread, or an empty function when nothing is open. It holds copies of
// the path and scale and no pointer to the backend, so it touches neither the renderer nor the
// director. Its result is meant for makeTexture().
std::function<std::shared_ptr<void>()> SdlBackend::pictureDecoder(const std::string& fullPath) {
    if (!renderer_) {
        return {};
    }
    // The scale is read here, on the main thread; the worker only decodes and scales.
    return [path = fullPath, scale = pictureScale()]() -> std::shared_ptr<void> {
        // The shared pointer to void still knows how to destroy a DecodedPicture, so a result
        // nobody uses is freed properly.
        return std::make_shared<DecodedPicture>(
            decodeAtScale(SdlSurfacePtr(IMG_Load(path.c_str())), scale));
    };
}

// The second half of a decoding, for the renderer's thread. `decoded` must come from
// pictureDecoder(), since the cast is not checked, and it serves once: the pixels are moved out,
// so a second call with it finds none and returns null.
std::shared_ptr<Texture> SdlBackend::makeTexture(std::shared_ptr<void> decoded,
                                                 const std::string& key) {
    auto* picture = static_cast<DecodedPicture*>(decoded.get());
    if (!picture || !renderer_) {
        return nullptr;
    }
    if (!picture->pixels) {
        std::error_code ec;
        // `key` is taken as the file's path here. The error_code form keeps exists() from throwing
        // on a path that cannot be looked at.
        if (std::filesystem::exists(key, ec)) {
            log("sdl: cannot decode picture %s: %s", key.c_str(), picture->error.c_str());
        }
        return nullptr;
    }
    return textureFromSurface(std::move(picture->pixels), key, picture->size);
}

// Decodes, scales and uploads in one call on the calling thread, unlike the decoder and
// makeTexture() pair.
std::shared_ptr<Texture> SdlBackend::loadTexture(const std::string& fullPath) {
    if (!renderer_) {
        return nullptr;
    }
    SdlSurfacePtr surface(IMG_Load(fullPath.c_str()));
    if (!surface) {
        std::error_code ec;
        // A missing file is the caller's to report; a file that does not decode is ours.
        if (std::filesystem::exists(fullPath, ec)) {
            log("sdl: cannot decode picture %s: %s", fullPath.c_str(), IMG_GetError());
        }
        return nullptr;
    }
    return pictureTexture(std::move(surface), fullPath);
}

std::shared_ptr<Texture> SdlBackend::decodeTexture(const std::string& bytes,
                                                   const std::string& key) {
    if (!renderer_) {
        return nullptr;
    }
    if (bytes.empty()) {
        log("sdl: cannot decode picture %s: no data", key.c_str());
        return nullptr;
    }
    // SDL reads straight from the string without copying it, which is fine because decoding ends
    // before this function returns.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL_image close `rw` itself, also when decoding fails.
    SdlSurfacePtr surface(rw ? IMG_Load_RW(rw, 1) : nullptr);
    if (!surface) {
        log("sdl: cannot decode picture %s: %s", key.c_str(), IMG_GetError());
        return nullptr;
    }
    return pictureTexture(std::move(surface), key);
}

std::shared_ptr<Texture> SdlBackend::renderText(const TextStyle& style, const std::string& utf8) {
    if (!text_) {
        return nullptr;
    }
    // Text is drawn at its final size, so it skips the picture scaling; the prefix keeps its key
    // apart from those of files.
    return textureFromSurface(text_->render(style, utf8), "text:" + utf8);
}

std::optional<Size> SdlBackend::measureText(const TextStyle& style, const std::string& utf8) {
    if (!text_) {
        return std::nullopt;
    }
    return text_->measure(style, utf8);
}

// --- frames -------------------------------------------------------------------------

Renderer* SdlBackend::beginFrame(Color4F clearColor) {
    // Null before open() or after close(), so the caller must check before drawing.
    if (!frameRenderer_) {
        return nullptr;
    }
    const Director& director = Director::instance();
    // Viewport, design size and colours are read anew for each frame, so a resize shows in the
    // next one without further notice.
    frameRenderer_->begin(director.getDesignResolutionSize(), frame_, director.getViewport(),
                          clearColor, director.getLetterboxColor());
    return frameRenderer_.get();
}

// Finishes the frame and shows it in one of three ways: offscreen it is only flushed to the
// surface, a frame without partial redraw is presented whole, and otherwise just the areas that
// end() reports are copied to the window.
void SdlBackend::endFrame() {
    if (!frameRenderer_) {
        return;
    }
    lastDrawn_ = frameRenderer_->end();
    if (isOffscreen()) {
        // No window to present to: the drawing only has to reach the surface.
        SDL_RenderFlush(renderer_.get());
        return;
    }
    if (!frameRenderer_->partialRedraw()) {
        SDL_RenderPresent(renderer_.get());
        return;
    }
    if (lastDrawn_.empty()) {
        return;  // the window shows this frame already
    }
    // What SDL's software renderer does to present, but for the areas drawn only.
    SDL_RenderFlush(renderer_.get());
    // The flush must come first: SDL queues drawing, and what is still queued would be missing
    // from the surface being shown.
    SDL_UpdateWindowSurfaceRects(window_.get(), lastDrawn_.data(),
                                 static_cast<int>(lastDrawn_.size()));
}

// Has no effect before open(), which sets its own choice. On the hardware path `on` is overruled,
// as the back buffer does not keep the last frame.
void SdlBackend::setPartialRedraw(bool on) {
    if (frameRenderer_) {
        frameRenderer_->setPartialRedraw(on && rendererPath_ == RendererChoice::Path::Software);
    }
}

// Draws the last frame again in full and shows it, without touching lastDrawn_, which still lists
// the areas of the last endFrame().
void SdlBackend::redrawLastFrameWhole() {
    if (!frameRenderer_) {
        return;
    }
    frameRenderer_->redrawWhole();
    if (isOffscreen()) {
        SDL_RenderFlush(renderer_.get());
    } else {
        SDL_RenderPresent(renderer_.get());
    }
}

// Asks for no frame by itself; the event handlers pair it with setNeedsRedraw(), and so must a new
// caller that wants the result shown soon.
void SdlBackend::redrawEverything() {
    if (frameRenderer_) {
        frameRenderer_->invalidate();
    }
}

// Reads the renderer's current pixels into a new ARGB8888 surface that belongs to the caller. Null
// means that nothing is open or that the read failed, which is logged.
SdlSurfacePtr SdlBackend::copyFrame() {
    if (!renderer_) {
        return nullptr;
    }
    int w = static_cast<int>(frame_.width);
    int h = static_cast<int>(frame_.height);
    SdlSurfacePtr copy(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!copy || SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888,
                                      copy->pixels, copy->pitch) != 0) {
        log("sdl: cannot read the frame back: %s", SDL_GetError());
        return nullptr;
    }
    return copy;
}

bool SdlBackend::saveScreenshot(const std::string& pngPath) {
    if (!renderer_) {
        log("sdl: no frame to save to %s", pngPath.c_str());
        return false;
    }
    // Declared out here because `frame` may point into it until the file is written.
    SdlSurfacePtr copy;
    SDL_Surface* frame = surface_.get();
    if (frame) {
        // Offscreen the surface itself is saved without a copy, so queued drawing must reach it
        // first.
        SDL_RenderFlush(renderer_.get());
    } else {
        copy = copyFrame();
        frame = copy.get();
    }
    if (!frame || IMG_SavePNG(frame, pngPath.c_str()) != 0) {
        log("sdl: cannot write screenshot %s: %s", pngPath.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

// Points outside the frame, a closed backend and a failed read all give transparent black, which a
// caller cannot tell from a real pixel of that colour.
Color4B SdlBackend::pixelAt(int x, int y) {
    if (!renderer_ || x < 0 || y < 0 || x >= static_cast<int>(frame_.width) ||
        y >= static_cast<int>(frame_.height)) {
        return {0, 0, 0, 0};
    }
    Uint32 pixel = 0;
    const SDL_PixelFormat* format = nullptr;
    SdlSurfacePtr one;
    if (surface_) {
        SDL_RenderFlush(renderer_.get());
        SDL_LockSurface(surface_.get());
        // Rows are `pitch` bytes apart, which may be more than their pixels take, so the step down
        // is made in bytes and only the step across in pixels. With a pitch of 48, pixel (3, 2)
        // lies at byte 96 + 12 = 108.
        const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
        pixel = reinterpret_cast<const Uint32*>(row)[x];
        SDL_UnlockSurface(surface_.get());
        format = surface_->format;
    } else {
        // In a window a single pixel is read back instead of the whole frame.
        one.reset(SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888));
        SDL_Rect at{x, y, 1, 1};
        if (!one || SDL_RenderReadPixels(renderer_.get(), &at, SDL_PIXELFORMAT_ARGB8888,
                                         one->pixels, one->pitch) != 0) {
            return {0, 0, 0, 0};
        }
        pixel = *static_cast<const Uint32*>(one->pixels);
        format = one->format;
    }
    Color4B c;
    // The format tells where each channel lies in the pixel, so both ways of reading share this
    // step; `one` must still be alive, as `format` may belong to it.
    SDL_GetRGBA(pixel, format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

}  // namespace engine
