/*
 * Turns styled UTF-8 text into 32-bit ARGB surfaces through SDL_ttf, and measures it. Measuring
 * and rendering both round the font size to whole pixels, at least 1, and take their fonts from
 * one shared cache that keeps them open until the destructor runs. Rendering draws the fill and,
 * when asked, a separate outline picture, then lays both into a transparent box according to the
 * alignment. If SDL_ttf did not start, no font opens, so measuring gives no size and rendering
 * gives null.
 */
#include "engine/backend/sdl/SdlTextRasterizer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {

SDL_Color toSdl(Color4B c) {
    return {c.r, c.g, c.b, c.a};
}

int wrappedAlign(TextHAlignment align) {
    switch (align) {
        case TextHAlignment::Center:
            return TTF_WRAPPED_ALIGN_CENTER;
        case TextHAlignment::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
        case TextHAlignment::Left:
            break;
    }
    return TTF_WRAPPED_ALIGN_LEFT;
}

// Content larger than the box gives a negative offset for centre and end: box 100 and content 120
// give -10 and -20, so the overflow is cut on both sides or at the start.
int alignedOffset(int box, int content, int alignment) {
    // alignment: 0 start, 1 centre, 2 end.
    if (alignment == 1) {
        return (box - content) / 2;
    }
    return alignment == 2 ? box - content : 0;
}

SdlSurfacePtr blankSurface(int width, int height) {
    SdlSurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 0), std::max(height, 0),
                                                         32, SDL_PIXELFORMAT_ARGB8888));
    if (surface) {
        SDL_FillRect(surface.get(), nullptr, 0);
    }
    return surface;
}

}  // namespace

SdlTextRasterizer::SdlTextRasterizer() {
    ready_ = TTF_Init() == 0;
    if (!ready_) {
        log("text: SDL_ttf does not start: %s", TTF_GetError());
    }
}

// Fonts must be closed before TTF_Quit. Entries of fonts that failed to open are null and skipped.
SdlTextRasterizer::~SdlTextRasterizer() {
    for (auto& [key, font] : fonts_) {
        if (font) {
            TTF_CloseFont(font);
        }
    }
    if (ready_) {
        TTF_Quit();
    }
}

std::size_t SdlTextRasterizer::openFontCount() const {
    return static_cast<std::size_t>(
        std::count_if(fonts_.begin(), fonts_.end(), [](const auto& e) { return e.second; }));
}

// The line breaks in the key keep its numbers apart: size 1 with outline 21 and size 12 with
// outline 1 would otherwise both end in "121". Outlined fonts get their own entry because the
// outline is a setting of the open font.
TTF_Font* SdlTextRasterizer::font(const std::string& file, int pixelSize, int outline) {
    std::string key = file + '\n' + std::to_string(pixelSize) + '\n' + std::to_string(outline);
    if (auto hit = fonts_.find(key); hit != fonts_.end()) {
        return hit->second;
    }
    TTF_Font* font = ready_ ? TTF_OpenFont(file.c_str(), pixelSize) : nullptr;
    if (!font) {
        // Remembered as missing, so a label redrawn every second logs once.
        log("text: cannot open font %s: %s", file.c_str(), TTF_GetError());
    } else if (outline > 0) {
        TTF_SetFontOutline(font, outline);
    }
    fonts_[key] = font;
    return font;
}

// Measures a single unwrapped line and ignores the style's dimensions. Empty text still has the
// height of one line, and the outline adds its width on both sides.
std::optional<Size> SdlTextRasterizer::measure(const TextStyle& style, const std::string& utf8) {
    const int pixelSize = std::max(1, static_cast<int>(std::lround(style.fontSize)));
    TTF_Font* fill = font(style.fontFile, pixelSize, 0);
    if (!fill) {
        return std::nullopt;
    }
    int w = 0;
    int h = TTF_FontLineSkip(fill);
    if (!utf8.empty() && TTF_SizeUTF8(fill, utf8.c_str(), &w, &h) != 0) {
        return std::nullopt;
    }
    const int outline = std::max(0, style.outlineSize);
    return Size(static_cast<float>(w + 2 * outline), static_cast<float>(h + 2 * outline));
}

SdlSurfacePtr SdlTextRasterizer::render(const TextStyle& style, const std::string& utf8) {
    const int pixelSize = std::max(1, static_cast<int>(std::lround(style.fontSize)));
    const int outline = std::max(0, style.outlineSize);
    TTF_Font* fill = font(style.fontFile, pixelSize, 0);
    TTF_Font* stroke = outline > 0 ? font(style.fontFile, pixelSize, outline) : nullptr;
    if (!fill || (outline > 0 && !stroke)) {
        return nullptr;
    }
    const int boxWidth = static_cast<int>(std::lround(style.dimensions.width));
    const int boxHeight = static_cast<int>(std::lround(style.dimensions.height));
    if (utf8.empty()) {
        return blankSurface(boxWidth, boxHeight > 0 ? boxHeight : TTF_FontLineSkip(fill));
    }

    // Wrapping at 0 breaks only at line ends; with a width, also at word boundaries (and
    // inside runs without spaces, as Chinese text is).
    const int wrap = boxWidth > 0 ? std::max(1, boxWidth - 2 * outline) : 0;
    // Alignment stays set on the cached font, so it is set before each rendering; another label
    // may have left a different one.
    TTF_SetFontWrappedAlign(fill, wrappedAlign(style.hAlign));
    SdlSurfacePtr text(TTF_RenderUTF8_Blended_Wrapped(fill, utf8.c_str(), toSdl(style.color),
                                                      static_cast<Uint32>(wrap)));
    if (!text) {
        log("text: cannot render \"%s\": %s", utf8.c_str(), TTF_GetError());
        return blankSurface(boxWidth, boxHeight > 0 ? boxHeight : TTF_FontLineSkip(fill));
    }
    SdlSurfacePtr outlined;
    if (stroke) {
        TTF_SetFontWrappedAlign(stroke, wrappedAlign(style.hAlign));
        outlined.reset(TTF_RenderUTF8_Blended_Wrapped(
            stroke, utf8.c_str(), toSdl(style.outlineColor), static_cast<Uint32>(wrap)));
    }

    // A fill 50 wide with outline 2 needs at least 54. If the outline could not be rendered, the
    // fill is still placed with that margin.
    const int contentWidth = std::max(text->w + 2 * outline, outlined ? outlined->w : 0);
    const int contentHeight = std::max(text->h + 2 * outline, outlined ? outlined->h : 0);
    SdlSurfacePtr box = blankSurface(boxWidth > 0 ? boxWidth : contentWidth,
                                     boxHeight > 0 ? boxHeight : contentHeight);
    if (!box) {
        return nullptr;
    }
    const int h = style.hAlign == TextHAlignment::Left     ? 0
                  : style.hAlign == TextHAlignment::Center ? 1
                                                           : 2;
    const int v = style.vAlign == TextVAlignment::Top      ? 0
                  : style.vAlign == TextVAlignment::Center ? 1
                                                           : 2;
    SDL_Rect at{alignedOffset(box->w, contentWidth, h), alignedOffset(box->h, contentHeight, v), 0,
                0};
    if (outlined) {
        // The outline is the fill grown by `outline` pixels on every side; the fill is laid
        // over its middle.
        SDL_SetSurfaceBlendMode(outlined.get(), SDL_BLENDMODE_NONE);
        // SDL_BlitSurface writes the clipped rectangle back, so it gets a copy; the fill still
        // needs the unclipped position.
        SDL_Rect o = at;
        SDL_BlitSurface(outlined.get(), nullptr, box.get(), &o);
        SDL_SetSurfaceBlendMode(text.get(), SDL_BLENDMODE_BLEND);
    } else {
        // Copied with its alpha as it is: blending white at half alpha onto the transparent box
        // would darken it to grey.
        SDL_SetSurfaceBlendMode(text.get(), SDL_BLENDMODE_NONE);
    }
    SDL_Rect f{at.x + outline, at.y + outline, 0, 0};
    SDL_BlitSurface(text.get(), nullptr, box.get(), &f);
    return box;
}

}  // namespace engine
