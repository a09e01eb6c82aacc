#pragma once

#include <SDL_ttf.h>

#include <map>
#include <optional>
#include <string>

#include "engine/backend/sdl/SdlHandles.h"
#include "engine/gfx/TextStyle.h"

namespace engine {

// TrueType text to pixels with SDL_ttf. Fonts stay open per file, size and outline, so a
// label that changes its text does not reopen its face.
class SdlTextRasterizer {
  public:
    SdlTextRasterizer();
    ~SdlTextRasterizer();
    SdlTextRasterizer(const SdlTextRasterizer&) = delete;
    SdlTextRasterizer& operator=(const SdlTextRasterizer&) = delete;

    // ARGB pixels as large as the style's box (or the text); 0 wide for an empty text.
    // Null when the font cannot be opened.
    SdlSurfacePtr render(const TextStyle& style, const std::string& utf8);

    // The size of `utf8` as one line (line breaks are not looked at); empty when the font
    // cannot be opened.
    std::optional<Size> measure(const TextStyle& style, const std::string& utf8);

    std::size_t openFontCount() const;

  private:
    // Null (logged once) when the file cannot be opened as a font.
    TTF_Font* font(const std::string& file, int pixelSize, int outline);

    bool ready_ = false;
    std::map<std::string, TTF_Font*> fonts_;
};

}  // namespace engine
