/*
 * Turns a decoded surface into a texture bound to one renderer, held either as an SDL texture or
 * as a pixman picture. fromSurface() brings the pixels to ARGB, picks the form, notes whether
 * blending can be skipped and hands all of it to the constructor. Drawing code later asks
 * handleFor() or pictureFor(), which give a pointer only while the renderer the texture was made
 * for is alive and is the one asking.
 */
#include "engine/backend/sdl/SdlTexture.h"

#include <atomic>

#include "engine/backend/sdl/PixmanCanvas.h"
#include "engine/backend/sdl/SdlHandles.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Counts from 1, so no texture has the id 0; the atomic keeps ids distinct even when textures are
// built on several threads.
std::uint64_t nextId() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

bool allOpaque(SDL_Surface* surface) {
    const SDL_PixelFormat* format = surface->format;
    // Indexed formats have no alpha mask either, but their palette entries may carry alpha, so
    // they do not count as opaque here.
    if (format->Amask == 0 && !SDL_ISPIXELFORMAT_INDEXED(format->format)) {
        return true;
    }
    if (format->BytesPerPixel != 4) {
        // Palettes and packed formats are rare here; blending them is always right.
        return false;
    }
    bool opaque = true;
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h && opaque; ++y) {
        // The pitch is in bytes and may exceed the width times four, so rows are found by byte
        // arithmetic before the cast.
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if ((row[x] & format->Amask) != format->Amask) {
                opaque = false;
                break;
            }
        }
    }
    SDL_UnlockSurface(surface);
    return opaque;
}

}  // namespace

// An empty pixelSize means the held pixels are as large as the picture itself, so size stands in
// for it.
SdlTexture::SdlTexture(std::weak_ptr<SDL_Renderer> renderer, SDL_Texture* texture, Size size,
                       std::string key, bool opaque, Size pixelSize, pixman_image* picture)
    : Texture(size, std::move(key)),
      renderer_(std::move(renderer)),
      texture_(texture),
      picture_(picture),
      opaque_(opaque),
      pixelSize_(pixelSize.width > 0 && pixelSize.height > 0 ? pixelSize : size),
      id_(nextId()) {}

SdlTexture::~SdlTexture() {
    if (texture_ && renderer_.lock()) {
        SDL_DestroyTexture(texture_);
    }
    // The picture has no tie to the renderer, so it is released whether or not the renderer is
    // still there.
    PixmanCanvas::release(picture_);
}

std::shared_ptr<SdlTexture> SdlTexture::fromSurface(const std::shared_ptr<SDL_Renderer>& renderer,
                                                    SDL_Surface* surface, const std::string& key,
                                                    Size size, bool ownPixels) {
    if (!renderer || !surface) {
        return nullptr;
    }
    // Pictures decode as RGBA; the target is ARGB. Converting once here lets SDL's
    // software blitters take their fast same-format paths on every draw.
    SdlSurfacePtr converted;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        // A failed conversion is not fatal: the original surface goes on, misses the format test
        // below and is uploaded by SDL even when ownPixels was asked for.
        converted.reset(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0));
        if (converted) {
            surface = converted.get();
        }
    }
    Size pixels(static_cast<float>(surface->w), static_cast<float>(surface->h));
    // A 1024x512 picture scaled down to 512x256 on load keeps size() at 1024x512, while
    // pixelSize() reports 512x256.
    Size own = size.width > 0 && size.height > 0 ? size : pixels;
    if (ownPixels && surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
        pixman_image* picture = PixmanCanvas::pictureOf(surface);
        if (!picture) {
            log("cannot hold the pixels of %s (%dx%d)", key.c_str(), surface->w, surface->h);
            return nullptr;
        }
        return std::make_shared<SdlTexture>(renderer, nullptr, own, key, allOpaque(surface), pixels,
                                            picture);
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer.get(), surface);
    if (!texture) {
        log("cannot make a texture of %s (%dx%d): %s", key.c_str(), surface->w, surface->h,
            SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return std::make_shared<SdlTexture>(renderer, texture, own, key, allOpaque(surface), pixels);
}

// The weak pointer is locked before addresses are compared, so a new renderer that reuses a dead
// one's address does not match.
SDL_Texture* SdlTexture::handleFor(const SDL_Renderer* renderer) const {
    std::shared_ptr<SDL_Renderer> owner = renderer_.lock();
    if (!owner || owner.get() != renderer) {
        return nullptr;
    }
    return texture_;
}

pixman_image* SdlTexture::pictureFor(const SDL_Renderer* renderer) const {
    std::shared_ptr<SDL_Renderer> owner = renderer_.lock();
    if (!owner || owner.get() != renderer) {
        return nullptr;
    }
    return picture_;
}

}  // namespace engine
