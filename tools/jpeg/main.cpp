// veltaro_jpeg IN.png OUT.jpg [QUALITY]: a picture as a JPEG on a white ground (JPEG keeps
// no transparency). The matching pages of the exam papers take ".jpg" pictures.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: veltaro_jpeg IN.png OUT.jpg [QUALITY]\n");
        return 2;
    }
    const int quality = argc > 3 ? std::atoi(argv[3]) : 90;
    SDL_Surface* in = IMG_Load(argv[1]);
    if (!in) {
        std::fprintf(stderr, "veltaro_jpeg: %s: %s\n", argv[1], IMG_GetError());
        return 1;
    }
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, in->w, in->h, 24, SDL_PIXELFORMAT_RGB24);
    int rc = 1;
    if (out && SDL_FillRect(out, nullptr, SDL_MapRGB(out->format, 255, 255, 255)) == 0 &&
        SDL_SetSurfaceBlendMode(in, SDL_BLENDMODE_BLEND) == 0 &&
        SDL_BlitSurface(in, nullptr, out, nullptr) == 0 &&
        IMG_SaveJPG(out, argv[2], quality) == 0) {
        rc = 0;
    } else {
        std::fprintf(stderr, "veltaro_jpeg: %s: %s\n", argv[2], SDL_GetError());
    }
    SDL_FreeSurface(out);
    SDL_FreeSurface(in);
    return rc;
}
