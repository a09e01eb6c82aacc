#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Types.h"

namespace engine {

class Renderer;
class Texture;
class Director;

// What a platform gives the engine: a window or surface, pictures and drawing, events and
// a clock. The SDL backend draws real pixels; the headless backend draws nothing and runs
// on a virtual clock.
class Backend {
  public:
    virtual ~Backend() = default;

    // Opens the window (or surface) of the given pixel size; false when it cannot.
    virtual bool open(const std::string& title, int width, int height) = 0;
    virtual void setTitle(const std::string& title) = 0;
    // The drawing surface's size in pixels.
    virtual Size frameSize() const = 0;

    // Turns pending platform events into the director's touch, key and lifecycle calls.
    virtual void pollEvents(Director& director) = 0;
    // Waits until the next frame is due and returns the seconds since the last one.
    virtual double waitNextFrame(double interval) = 0;
    // Seconds on the backend's clock (virtual on the headless backend).
    virtual double now() const = 0;

    // Loads a picture file; null when it is missing or does not decode.
    virtual std::shared_ptr<Texture> loadTexture(const std::string& fullPath) = 0;
    // Decodes a picture from memory; null when it does not decode.
    virtual std::shared_ptr<Texture> decodeTexture(const std::string& bytes,
                                                   const std::string& key) = 0;

    // Loading split in two, so the slow part can run on a worker: the function returned
    // decodes the file on any thread; makeTexture() turns what it returned into a texture
    // on the main thread (null when the file did not decode; logged). A backend that cannot
    // split its loading returns an empty function, and loadTexture() does the whole job.
    virtual std::function<std::shared_ptr<void>()> pictureDecoder(const std::string& /*fullPath*/) {
        return {};
    }
    virtual std::shared_ptr<Texture> makeTexture(std::shared_ptr<void> /*decoded*/,
                                                 const std::string& /*key*/) {
        return nullptr;
    }

    // A renderer for one frame, or null when the backend draws nothing.
    virtual Renderer* beginFrame(Color4F clearColor) = 0;
    virtual void endFrame() = 0;

    // True once the user asked to close the window.
    virtual bool quitRequested() const = 0;

    // An edit box took or gave up the focus: the platform's text input (and input method)
    // is switched on over the given design-space rectangle, or off.
    virtual void startTextInput(const Rect& /*designRect*/) {}
    virtual void stopTextInput() {}

    // Writes what was drawn last as a PNG; false where nothing is drawn (headless).
    virtual bool saveScreenshot(const std::string& /*pngPath*/) { return false; }

    // Rasterises a text once (labels keep the result until their text changes). The
    // headless backend only measures.
    virtual std::shared_ptr<Texture> renderText(const struct TextStyle& style,
                                                const std::string& utf8) = 0;
    // The size of one line of text in the style, without drawing it (an edit box breaks
    // its lines by it). Empty where the backend measures only by rendering.
    virtual std::optional<Size> measureText(const struct TextStyle& /*style*/,
                                            const std::string& /*utf8*/) {
        return std::nullopt;
    }
};

}  // namespace engine
