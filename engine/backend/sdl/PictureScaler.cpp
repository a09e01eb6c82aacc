/*
 * Brings a loaded picture to ARGB8888 and shrinks it once to the size it takes in the window.
 * scaledSize() settles each axis on its own and never enlarges; toWindowScale() takes the picture
 * over, converts it, then resizes it if the size differs. Once the format is right, a failed
 * resize still returns the picture at full size.
 */
#include "engine/backend/sdl/PictureScaler.h"

#include <stb_image_resize.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {

int scaledLength(int length, float scale) {
    // Written as a negation so that a NaN scale also leaves the length as it is.
    if (!(scale > 0) || scale >= 1) {
        return length;
    }
    // 100 at a scale of 0.375 is 37.5 and rounds to 38; 1 at 0.3 would round to 0 and is held at
    // 1, so a thin picture doesn't vanish.
    return std::clamp(static_cast<int>(std::lround(static_cast<float>(length) * scale)), 1, length);
}

}  // namespace

SDL_Point PictureScaler::scaledSize(int w, int h, float sx, float sy) {
    return {scaledLength(w, sx), scaledLength(h, sy)};
}

SdlSurfacePtr PictureScaler::toWindowScale(SdlSurfacePtr picture, float sx, float sy) {
    if (!picture) {
        return nullptr;
    }
    // One pixel format for everything drawn: the window's, so SDL's blitters take their
    // same-format paths.
    if (picture->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SdlSurfacePtr converted(
            SDL_ConvertSurfaceFormat(picture.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        if (!converted) {
            log("sdl: cannot convert a %dx%d picture: %s", picture->w, picture->h, SDL_GetError());
            return nullptr;
        }
        picture = std::move(converted);
    }
    SDL_Point size = scaledSize(picture->w, picture->h, sx, sy);
    if (size.x == picture->w && size.y == picture->h) {
        return picture;
    }
    SdlSurfacePtr scaled(
        SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!scaled) {
        log("sdl: no memory for a %dx%d picture: %s", size.x, size.y, SDL_GetError());
        return picture;
    }
    // ARGB8888 lies in memory as B, G, R, A: alpha is the fourth byte.
    constexpr int kChannels = 4;
    constexpr int kAlpha = 3;
    SDL_LockSurface(picture.get());
    // The flags of 0 mean straight alpha, so the resizer weights the colours by it; EDGE_CLAMP
    // repeats the border pixels outwards.
    int ok = stbir_resize_uint8_generic(
        static_cast<const unsigned char*>(picture->pixels), picture->w, picture->h, picture->pitch,
        static_cast<unsigned char*>(scaled->pixels), scaled->w, scaled->h, scaled->pitch, kChannels,
        kAlpha, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_DEFAULT, STBIR_COLORSPACE_LINEAR, nullptr);
    SDL_UnlockSurface(picture.get());
    if (!ok) {
        log("sdl: cannot scale a %dx%d picture to %dx%d", picture->w, picture->h, size.x, size.y);
        return picture;
    }
    return scaled;
}

}  // namespace engine
