#include "engine/backend/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/backend/sdl/SdlTexture.h"

namespace engine {
namespace {

constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

// Whole pixels from rounded edges, so neighbouring quads share their edge without a gap or
// an overlap whatever the scale.
SDL_Rect roundedRect(float x0, float y0, float x1, float y1) {
    int left = static_cast<int>(std::lround(std::min(x0, x1)));
    int right = static_cast<int>(std::lround(std::max(x0, x1)));
    int top = static_cast<int>(std::lround(std::min(y0, y1)));
    int bottom = static_cast<int>(std::lround(std::max(y0, y1)));
    return {left, top, right - left, bottom - top};
}

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{0, 0, 0, 0};
    if (!SDL_IntersectRect(&a, &b, &out)) {
        return {a.x, a.y, 0, 0};
    }
    return out;
}

bool isEmpty(const SDL_Rect& r) {
    return r.w <= 0 || r.h <= 0;
}

// Rotations by whole quarter turns come out of sin/cos a hair off zero.
constexpr float kSnap = 1e-5f;

// Edges along the window's axes, each mirrored or not.
bool axisAligned(const AffineTransform& t) {
    return std::abs(t.b) + std::abs(t.c) <= kSnap * (std::abs(t.a) + std::abs(t.d));
}

// Turned by 90° or 270°, each axis mirrored or not.
bool quarterTurned(const AffineTransform& t) {
    return std::abs(t.a) + std::abs(t.d) <= kSnap * (std::abs(t.b) + std::abs(t.c));
}

SDL_Color toSdl(Color4B c) {
    return {c.r, c.g, c.b, c.a};
}

std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

void SdlRenderer::begin(Size design, Size output, Color4F clearColor) {
    float sx = design.width > 0 ? output.width / design.width : 1;
    float sy = design.height > 0 ? output.height / design.height : 1;
    // x' = sx·x, y' = H − sy·y: y up in design space, y down in the window.
    designToWindow_ = {sx, 0, 0, -sy, 0, output.height};
    full_ = {0, 0, static_cast<int>(output.width), static_cast<int>(output.height)};
    clips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, toByte(clearColor.r), toByte(clearColor.g),
                           toByte(clearColor.b), toByte(clearColor.a));
    SDL_RenderClear(renderer_);
}

void SdlRenderer::end() {
    if (!clips_.empty()) {
        clips_.clear();
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
}

bool SdlRenderer::touchesActiveArea(float x0, float y0, float x1, float y1) const {
    const SDL_Rect& area = activeArea();
    if (isEmpty(area)) {
        return false;
    }
    return x1 > static_cast<float>(area.x) && x0 < static_cast<float>(area.x + area.w) &&
           y1 > static_cast<float>(area.y) && y0 < static_cast<float>(area.y + area.h);
}

void SdlRenderer::drawTexture(const Texture& texture, const Rect& source, Size quad,
                              const AffineTransform& toDesign, Color4B tint, bool flipX,
                              bool flipY) {
    if (tint.a == 0 || quad.width <= 0 || quad.height <= 0 || source.size.width <= 0 ||
        source.size.height <= 0) {
        return;
    }
    // Textures of another backend (or of one that is gone) draw nothing.
    const auto* sdlTexture = dynamic_cast<const SdlTexture*>(&texture);
    SDL_Texture* handle = sdlTexture ? sdlTexture->handleFor(renderer_) : nullptr;
    if (!handle) {
        return;
    }
    const AffineTransform m = designToWindow_ * toDesign;
    const Vec2 corners[4] = {m.apply({0, 0}), m.apply({quad.width, 0}),
                             m.apply({quad.width, quad.height}), m.apply({0, quad.height})};
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Vec2& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    if (!touchesActiveArea(x0, y0, x1, y1)) {
        return;
    }

    if (axisAligned(m)) {
        SDL_Rect dst = roundedRect(x0, y0, x1, y1);
        if (isEmpty(dst)) {
            return;
        }
        SDL_Rect src = roundedRect(source.minX(), source.minY(), source.maxX(), source.maxY());
        // The node's top edge (y = quad height) lands above its bottom edge unless the
        // transform mirrors it.
        bool mirrorX = (m.a < 0) != flipX;
        bool mirrorY = (m.d > 0) != flipY;
        SDL_SetTextureColorMod(handle, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(handle, tint.a);
        SDL_SetTextureBlendMode(handle, sdlTexture->isOpaque() && tint.a == 255
                                            ? SDL_BLENDMODE_NONE
                                            : SDL_BLENDMODE_BLEND);
        if (!mirrorX && !mirrorY) {
            SDL_RenderCopy(renderer_, handle, &src, &dst);
            return;
        }
        int flip = (mirrorX ? SDL_FLIP_HORIZONTAL : 0) | (mirrorY ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyEx(renderer_, handle, &src, &dst, 0, nullptr,
                         static_cast<SDL_RendererFlip>(flip));
        return;
    }

    SDL_SetTextureColorMod(handle, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(handle, tint.a);
    // A turned copy uncovers the corners of its box, so it always blends.
    SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
    if (quarterTurned(m)) {
        // SDL's software renderer takes a quad that covers a whole-pixel rectangle for a
        // plain copy and loses the turn of its texture coordinates; a turned copy keeps it.
        float w = std::abs(m.b) * quad.width;   // the node's x axis lies along window y
        float h = std::abs(m.c) * quad.height;  // and its y axis along window x
        Vec2 centre = m.apply({quad.width * 0.5f, quad.height * 0.5f});
        SDL_Rect dst = roundedRect(centre.x - w * 0.5f, centre.y - h * 0.5f, centre.x + w * 0.5f,
                                   centre.y + h * 0.5f);
        SDL_Rect src = roundedRect(source.minX(), source.minY(), source.maxX(), source.maxY());
        // Clockwise in the window: the node's x axis points down (90°) or up (270°). The
        // picture's downward axis is then (−1, 0) resp. (1, 0) unless mirrored, and it
        // ought to be the node's −y axis, which lies along (−c, 0).
        double angle = m.b > 0 ? 90.0 : 270.0;
        bool mirrorY = ((m.b > 0) == (m.c < 0)) != flipY;
        int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (mirrorY ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyEx(renderer_, handle, &src, &dst, angle, nullptr,
                         static_cast<SDL_RendererFlip>(flip));
        return;
    }

    // Rotated or sheared: two triangles, tint and opacity in the vertex colours.
    Size size = texture.size();
    if (size.width <= 0 || size.height <= 0) {
        return;
    }
    float u0 = source.minX() / size.width;
    float u1 = source.maxX() / size.width;
    float vTop = source.minY() / size.height;
    float vBottom = source.maxY() / size.height;
    if (flipX) {
        std::swap(u0, u1);
    }
    if (flipY) {
        std::swap(vTop, vBottom);
    }
    const SDL_FPoint uv[4] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        vertices[i] = {{corners[i].x, corners[i].y}, toSdl(tint), uv[i]};
    }
    SDL_SetTextureColorMod(handle, 255, 255, 255);
    SDL_SetTextureAlphaMod(handle, 255);
    SDL_RenderGeometry(renderer_, handle, vertices, 4, kQuadIndices, 6);
}

void SdlRenderer::fillRect(const Rect& rect, const AffineTransform& toDesign, Color4B color) {
    if (color.a == 0 || rect.size.width <= 0 || rect.size.height <= 0) {
        return;
    }
    const AffineTransform m = designToWindow_ * toDesign;
    const Vec2 corners[4] = {
        m.apply({rect.minX(), rect.minY()}), m.apply({rect.maxX(), rect.minY()}),
        m.apply({rect.maxX(), rect.maxY()}), m.apply({rect.minX(), rect.maxY()})};
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Vec2& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    if (!touchesActiveArea(x0, y0, x1, y1)) {
        return;
    }
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    if (axisAligned(m) || quarterTurned(m)) {
        SDL_Rect dst = roundedRect(x0, y0, x1, y1);
        if (isEmpty(dst)) {
            return;
        }
        SDL_SetRenderDrawBlendMode(renderer_,
                                   color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderFillRect(renderer_, &dst);
        return;
    }
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        vertices[i] = {{corners[i].x, corners[i].y}, toSdl(color), {0, 0}};
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, nullptr, vertices, 4, kQuadIndices, 6);
}

SDL_Rect SdlRenderer::windowRect(const Rect& designRect) const {
    Vec2 a = designToWindow_.apply({designRect.minX(), designRect.minY()});
    Vec2 b = designToWindow_.apply({designRect.maxX(), designRect.maxY()});
    return roundedRect(a.x, a.y, b.x, b.y);
}

void SdlRenderer::pushClip(const Rect& designRect) {
    clips_.push_back(intersect(activeArea(), windowRect(designRect)));
    applyClip();
}

void SdlRenderer::popClip() {
    if (clips_.empty()) {
        return;
    }
    clips_.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // An empty clip is never handed to SDL (some renderers take it as "no clip"): drawing
    // is skipped before it reaches SDL instead.
    if (!isEmpty(clips_.back())) {
        SDL_RenderSetClipRect(renderer_, &clips_.back());
    }
}

}  // namespace engine
