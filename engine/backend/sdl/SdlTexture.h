#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/gfx/Texture.h"

union pixman_image;

namespace engine {

// A picture held by one SDL renderer. The renderer is watched rather than owned: when the
// backend goes away first (a texture cache may outlive it), SDL has already freed the pixels
// and the texture turns into an empty one that draws nothing.
//
// size() is the picture's size as its file gives it, the one nodes and source rectangles
// are measured in; pixelSize() what is held, smaller where the picture was scaled down to
// the window on load.
//
// For a renderer that draws in software itself (SdlRenderer with a target surface) the
// texture holds its pixels as a premultiplied pixman image instead of an SDL texture.
class SdlTexture : public Texture {
  public:
    SdlTexture(std::weak_ptr<SDL_Renderer> renderer, SDL_Texture* texture, Size size,
               std::string key, bool opaque = false, Size pixelSize = {},
               pixman_image* picture = nullptr);
    ~SdlTexture() override;
    SdlTexture(const SdlTexture&) = delete;
    SdlTexture& operator=(const SdlTexture&) = delete;

    // Uploads a surface to the renderer; null (logged) when the renderer refuses it.
    // `size` is the picture's own size (the surface's when empty). With `ownPixels` the
    // pixels stay with the texture (see pictureFor) and SDL is given none.
    static std::shared_ptr<SdlTexture> fromSurface(const std::shared_ptr<SDL_Renderer>& renderer,
                                                   SDL_Surface* surface, const std::string& key,
                                                   Size size = {}, bool ownPixels = false);

    // The SDL texture when it belongs to `renderer` and is still alive, else null.
    SDL_Texture* handleFor(const SDL_Renderer* renderer) const;
    // The texture's own pixels (premultiplied ARGB) when it holds them and belongs to
    // `renderer`, else null.
    pixman_image* pictureFor(const SDL_Renderer* renderer) const;
    // Every pixel fully opaque: drawn untinted, it needs no blending (much cheaper in
    // software).
    bool isOpaque() const { return opaque_; }
    Size pixelSize() const { return pixelSize_; }
    // Unique for the life of the process (addresses are reused, this is not): how a frame's
    // drawing is compared with the last one's.
    std::uint64_t id() const { return id_; }

  private:
    std::weak_ptr<SDL_Renderer> renderer_;
    SDL_Texture* texture_;
    pixman_image* picture_;
    bool opaque_;
    Size pixelSize_;
    std::uint64_t id_;
};

}  // namespace engine
