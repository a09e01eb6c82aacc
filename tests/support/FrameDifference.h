#pragma once

#include <SDL.h>

#include <string>

// How many pixels of two frames of the same size and format differ; the first one found
// ("x,y") in `firstAt` when given.
inline long differingPixels(SDL_Surface* a, SDL_Surface* b, std::string* firstAt = nullptr) {
    long count = 0;
    for (int y = 0; y < a->h && y < b->h; ++y) {
        const auto* ra =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a->pixels) + y * a->pitch);
        const auto* rb =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b->pixels) + y * b->pitch);
        for (int x = 0; x < a->w && x < b->w; ++x) {
            if (ra[x] != rb[x] && count++ == 0 && firstAt) {
                *firstAt = std::to_string(x) + "," + std::to_string(y);
            }
        }
    }
    return count;
}
