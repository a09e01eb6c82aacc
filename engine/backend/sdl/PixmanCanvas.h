#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>

#include "engine/core/Types.h"

union pixman_image;

namespace engine {

// The software path's drawing into an SDL surface with pixman, which blends and filters
// many pixels at a time where SDL's software blitters take them one by one. Pictures are
// pixman images of premultiplied ARGB (see SdlTexture); they are copied, tinted and faded
// with SDL's meaning (colour and alpha multiplied in before blending), and their scaled and
// turned copies made with smooth filters. The surface is asked for at every bind(), as a
// window's changes with its size, and wrapped, never copied.
class PixmanCanvas {
  public:
    explicit PixmanCanvas(std::function<SDL_Surface*()> target);
    ~PixmanCanvas();
    PixmanCanvas(const PixmanCanvas&) = delete;
    PixmanCanvas& operator=(const PixmanCanvas&) = delete;

    // Whether pixman is given the surface's pixel format here.
    static bool canDrawOn(const SDL_Surface* surface);
    // Wraps the target as it is now; false when there is none to draw on.
    bool bind();
    bool bound() const { return canvas_ != nullptr; }

    // Drawing stays inside `rect` (window pixels); null: anywhere.
    void setClip(const SDL_Rect* rect);
    // Sets the pixels of `rect` to `color` as it is, translucent or not (a clear).
    void clear(const SDL_Rect& rect, Color4B color);
    // `color` blended over `rect`, or replacing it.
    void fill(const SDL_Rect& rect, Color4B color, bool replace);
    // A four-cornered shape of `color` (corners in window pixels, in order), edges smoothed.
    void fillQuad(const SDL_FPoint corners[4], Color4B color);
    // Draws `picture` into `box`, its pixel (x, y) on the box's corner, tinted, blended over
    // what is there or replacing it.
    void paint(pixman_image* picture, const SDL_Rect& box, int x, int y, Color4B tint,
               bool replace);

    // A picture of the surface's pixels (ARGB8888) premultiplied; null when it cannot be
    // made. Pictures are the caller's to release().
    static pixman_image* pictureOf(SDL_Surface* surface);
    static void release(pixman_image* picture);
    static SDL_Point sizeOf(pixman_image* picture);
    // The `src` part of `picture` at `w`×`h`: bilinear where enlarged, each pixel the
    // average of what it covers where made smaller; edges as opaque as the picture's.
    static pixman_image* scaledCopy(pixman_image* picture, const SDL_Rect& src, int w, int h);

    // Where a picture lands when its points `t` are drawn on the window points `p`: the whole
    // pixels it may cover and the map from that box's pixels back to the picture's (pixman's
    // fixed-point matrix, which also tells two turns apart).
    struct Turn {
        SDL_Rect box{0, 0, 0, 0};
        std::array<std::int32_t, 6> toPicture{};
    };
    // False when the points lie on a line.
    static bool turnOf(const double t[3][2], const double p[3][2], Turn& turn);
    // The `src` part of `picture` drawn as `turn` says into a picture of the turn's box,
    // transparent around it; smooth: filtered bilinearly, else by nearest pixels.
    static pixman_image* turnedCopy(pixman_image* picture, const SDL_Rect& src, const Turn& turn,
                                    bool smooth);

  private:
    void releaseTarget();

    std::function<SDL_Surface*()> target_;
    pixman_image* canvas_ = nullptr;
    // What the canvas was made of.
    void* pixels_ = nullptr;
    int width_ = 0, height_ = 0, pitch_ = 0;
    Uint32 format_ = 0;
};

}  // namespace engine
