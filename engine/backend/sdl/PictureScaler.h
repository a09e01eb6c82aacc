#pragma once

#include <SDL.h>

#include "engine/backend/sdl/SdlHandles.h"

namespace engine {

// Pictures are drawn for a design area that the window shows smaller (a 2048×1536 design
// in a 1024×768 window, say). Decoded at full size they hold four times the pixels the
// window can show and every draw scales them again. Scaled once on load with a proper
// filter (alpha-weighted, so transparent edges do not darken) they are as sharp as the
// window allows, a quarter of the memory, and drawn by plain copies.
class PictureScaler {
  public:
    // The pixel size a w×h picture gets at the window's scale (sx, sy: window pixels per
    // design unit). Never larger than the picture: a window larger than the design stretches
    // the picture as it is.
    static SDL_Point scaledSize(int w, int h, float sx, float sy);
    // The picture at that size, as ARGB8888; the picture itself (converted to ARGB8888 when
    // it is not) when it needs no scaling; null (logged) when it cannot be converted.
    static SdlSurfacePtr toWindowScale(SdlSurfacePtr picture, float sx, float sy);
};

}  // namespace engine
