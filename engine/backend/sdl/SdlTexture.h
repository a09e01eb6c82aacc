#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/gfx/Texture.h"

namespace engine {

// A picture held by one SDL renderer. The renderer is watched rather than owned: when the
// backend goes away first (a texture cache may outlive it), SDL has already freed the pixels
// and the texture turns into an empty one that draws nothing.
class SdlTexture : public Texture {
  public:
    SdlTexture(std::weak_ptr<SDL_Renderer> renderer, SDL_Texture* texture, Size size,
               std::string key, bool opaque = false);
    ~SdlTexture() override;
    SdlTexture(const SdlTexture&) = delete;
    SdlTexture& operator=(const SdlTexture&) = delete;

    // Uploads a surface to the renderer; null (logged) when the renderer refuses it.
    static std::shared_ptr<SdlTexture> fromSurface(const std::shared_ptr<SDL_Renderer>& renderer,
                                                   SDL_Surface* surface, const std::string& key);

    // The SDL texture when it belongs to `renderer` and is still alive, else null.
    SDL_Texture* handleFor(const SDL_Renderer* renderer) const;
    // Every pixel fully opaque: drawn untinted, it needs no blending (much cheaper in
    // software).
    bool isOpaque() const { return opaque_; }

  private:
    std::weak_ptr<SDL_Renderer> renderer_;
    SDL_Texture* texture_;
    bool opaque_;
};

}  // namespace engine
