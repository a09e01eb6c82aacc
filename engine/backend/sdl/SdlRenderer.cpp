/*
 * Turns textured quads and plain rectangles given in design units into window-pixel commands and
 * carries them out through SDL's renderer, or through PixmanCanvas when the target surface suits
 * it. A frame is begin(), then draw and clip calls, then end(). With partial redraw off a command
 * runs as soon as it is submitted; with it on, commands are recorded, and end() compares them by
 * position with the last frame's list and replays those touching a changed area. That relies on
 * the target still holding the last frame's pixels. Scaled and turned copies are cached, and in
 * partial mode end() frees those the frame did not use.
 */
#include "engine/backend/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/backend/sdl/PixmanCanvas.h"
#include "engine/backend/sdl/SdlTexture.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Two triangles, 0-1-2 and 0-2-3, sharing the diagonal from corner 0 to corner 2. The vertices
// must therefore go round the quad in order, not row by row.
constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
// Beyond this many separate areas, or this share of the target, one redraw of their
// bounding box (or of everything) is cheaper than many small ones.
constexpr std::size_t kMostAreas = 8;
constexpr double kMostShare = 0.6;

// Whole pixels from rounded edges, so neighbouring quads share their edge without a gap or
// an overlap whatever the scale.
SDL_Rect roundedRect(float x0, float y0, float x1, float y1) {
    // Edges may come in either order, so a mirrored quad still gets a positive size. Edges 10.4
    // and 20.6 give left 10 and width 11; a neighbour starting at 20.6 begins at pixel 21, exactly
    // where this one stops.
    int left = static_cast<int>(std::lround(std::min(x0, x1)));
    int right = static_cast<int>(std::lround(std::max(x0, x1)));
    int top = static_cast<int>(std::lround(std::min(y0, y1)));
    int bottom = static_cast<int>(std::lround(std::max(y0, y1)));
    return {left, top, right - left, bottom - top};
}

bool isEmpty(const SDL_Rect& r) {
    return r.w <= 0 || r.h <= 0;
}

// Without an overlap the result is an empty rectangle at a's corner, so callers can test it with
// isEmpty() and need no separate flag.
SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{0, 0, 0, 0};
    if (!SDL_IntersectRect(&a, &b, &out)) {
        return {a.x, a.y, 0, 0};
    }
    return out;
}

// An empty rectangle adds nothing, not even its corner, so a box can be grown from {0, 0, 0, 0}
// without being stretched to the origin.
SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    if (isEmpty(a)) {
        return b;
    }
    if (isEmpty(b)) {
        return a;
    }
    SDL_Rect out;
    SDL_UnionRect(&a, &b, &out);
    return out;
}

bool overlaps(const SDL_Rect& a, const SDL_Rect& b) {
    return SDL_HasIntersection(&a, &b) == SDL_TRUE;
}

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool sameColor(Color4B a, Color4B b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Multiplied as double, so a large target cannot overflow an int.
double area(const SDL_Rect& r) {
    return isEmpty(r) ? 0.0 : static_cast<double>(r.w) * r.h;
}

// Rotations by whole quarter turns come out of sin/cos a hair off zero.
constexpr float kSnap = 1e-5f;

// Edges along the window's axes, each mirrored or not.
bool axisAligned(const AffineTransform& t) {
    // The tolerance is relative, so it works at whatever scale the node has: with a = d = 2, b and
    // c together may reach 0.00004.
    return std::abs(t.b) + std::abs(t.c) <= kSnap * (std::abs(t.a) + std::abs(t.d));
}

// Turned by 90° or 270°, each axis mirrored or not.
bool quarterTurned(const AffineTransform& t) {
    return std::abs(t.a) + std::abs(t.d) <= kSnap * (std::abs(t.b) + std::abs(t.c));
}

SDL_Color toSdl(Color4B c) {
    return {c.r, c.g, c.b, c.a};
}

// Clamping comes before the cast because converting an out-of-range float to a byte is undefined.
// The added half rounds to nearest: 0.5 becomes 128 and 1.0 stays 255.
std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// A source rectangle in the picture's own pixels as pixels of what the texture holds (fewer
// where it was scaled down on load).
SDL_Rect pixelRect(const SdlTexture& texture, const Rect& source) {
    // A picture 200 wide held in 100 pixels has a factor of 0.5, so source columns 50 to 100
    // become pixels 25 to 50. A zero own size falls back to a factor of 1 instead of dividing by
    // zero.
    Size size = texture.size();
    Size pixels = texture.pixelSize();
    float fx = size.width > 0 ? pixels.width / size.width : 1;
    float fy = size.height > 0 ? pixels.height / size.height : 1;
    return roundedRect(source.minX() * fx, source.minY() * fy, source.maxX() * fx,
                       source.maxY() * fy);
}

// The corners' bounding box as whole pixels that any drawing of them may touch.
SDL_Rect outerRect(float x0, float y0, float x1, float y1) {
    // Expects x0 <= x1 and y0 <= y1. One pixel is added on each side beyond floor and ceil: 10.2
    // to 20.7 becomes 9 to 22. Bounds that were too tight would leave stale pixels behind after a
    // partial redraw.
    int left = static_cast<int>(std::floor(x0));
    int top = static_cast<int>(std::floor(y0));
    int right = static_cast<int>(std::ceil(x1));
    int bottom = static_cast<int>(std::ceil(y1));
    return {left - 1, top - 1, right - left + 2, bottom - top + 2};
}

// Exact float comparison is intended: a tiny difference costs one extra redraw, while a tolerance
// could keep outdated pixels.
bool sameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y &&
           a.tex_coord.x == b.tex_coord.x && a.tex_coord.y == b.tex_coord.y &&
           a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b &&
           a.color.a == b.color.a;
}

}  // namespace

// Whatever influences the drawn pixels has to be compared here, since end() leaves the pixels of
// equal commands alone. A new field in Command that changes the drawing must be added too. The
// texture id is compared besides the pointers because a freed object's address can be reused by a
// later one.
bool SdlRenderer::Command::operator==(const Command& o) const {
    if (kind != o.kind || textureId != o.textureId || handle != o.handle || picture != o.picture ||
        !sameRect(src, o.src) || !sameRect(dst, o.dst) || angle != o.angle || flip != o.flip ||
        !sameColor(color, o.color) || blend != o.blend || !sameRect(clip, o.clip) ||
        !sameRect(bounds, o.bounds)) {
        return false;
    }
    // The other kinds draw from src and dst and do not read the vertices.
    if (kind == Kind::Geometry || kind == Kind::FillGeometry) {
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            if (!sameVertex(vertices[i], o.vertices[i])) {
                return false;
            }
        }
    }
    return true;
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::function<SDL_Surface*()> target)
    : renderer_(renderer) {
    // The surface is tested before target is moved into the canvas, because the function must not
    // be called after the move. Whether canvas_ is set then decides, in the methods below, between
    // pixman and SDL drawing.
    if (target && PixmanCanvas::canDrawOn(target())) {
        canvas_ = std::make_unique<PixmanCanvas>(std::move(target));
    }
}

SdlRenderer::~SdlRenderer() {
    // The SDL renderer may already be gone with its textures; only ours are freed, and only
    // while it lives (the backend destroys this object first).
    for (auto& [key, copy] : scaled_) {
        // A cached copy holds either a texture or a picture, with the other pointer null, so both
        // are handed back without asking which path made it.
        SDL_DestroyTexture(copy.texture);
        PixmanCanvas::release(copy.picture);
    }
}

// Needs canvas_, which both callers check first. A false result means there is nothing to draw on;
// run() then skips its commands.
bool SdlRenderer::bindCanvas() {
    // SDL's own drawing still queued (a first clear) lands before ours.
    SDL_RenderFlush(renderer_);
    return canvas_->bind();
}

void SdlRenderer::setClip(const SDL_Rect* rect) {
    if (canvas_) {
        canvas_->setClip(rect);
    } else {
        SDL_RenderSetClipRect(renderer_, rect);
    }
}

// Switching in either direction forgets the recorded frame and forces a whole redraw, because
// frames drawn without recording leave nothing to compare the next one with.
void SdlRenderer::setPartialRedraw(bool on) {
    partial_ = on;
    invalidated_ = true;
    previous_.clear();
    if (!on) {
        for (auto& [key, copy] : scaled_) {
            SDL_DestroyTexture(copy.texture);
            PixmanCanvas::release(copy.picture);
        }
        scaled_.clear();
    }
}

// The viewport is the whole output here, so the content covers the target and the bar colour does
// not show.
void SdlRenderer::begin(Size design, Size output, Color4F clearColor) {
    begin(design, output, Rect(0, 0, output.width, output.height), clearColor,
          {toByte(clearColor.r), toByte(clearColor.g), toByte(clearColor.b), toByte(clearColor.a)});
}

void SdlRenderer::begin(Size design, Size output, const Rect& viewport, Color4F clearColor,
                        Color4B bars) {
    // With a design of 800x600 in a viewport of 1200x900 at the origin both scales are 1.5, and
    // design point (100, 200) lands at x = 150, y = 900 - 300 = 600. An empty design size falls
    // back to a scale of 1.
    float sx = design.width > 0 ? viewport.size.width / design.width : 1;
    float sy = design.height > 0 ? viewport.size.height / design.height : 1;
    // x' = left + sx·x, y' = bottom − sy·y: y up in design space, y down in the window.
    designToWindow_ = {sx, 0, 0, -sy, viewport.minX(), viewport.maxY()};
    full_ = {0, 0, static_cast<int>(output.width), static_cast<int>(output.height)};
    // The part of the target between the bars, cut to the target because a viewport may reach
    // beyond it.
    content_ = intersect(
        roundedRect(viewport.minX(), viewport.minY(), viewport.maxX(), viewport.maxY()), full_);
    clips_.clear();
    commands_.clear();
    drawn_.clear();
    if (canvas_) {
        const bool bound = bindCanvas();
        if (!bound && !surfaceMissing_) {
            log("sdl: no surface to draw on");  // once, not at every frame
        }
        // Storing the outcome also rearms the message: after a successful bind, the next failure
        // is logged again.
        surfaceMissing_ = !bound;
    }
    // Without partial redraw, a letterboxed frame can end with content_ still set as the clip. It
    // has to go before the clear, or the bars would not be painted.
    setClip(nullptr);
    clear_ = {toByte(clearColor.r), toByte(clearColor.g), toByte(clearColor.b),
              toByte(clearColor.a)};
    bars_ = bars;
    if (partial_) {
        return;  // cleared in end(), where something changed
    }
    clearArea(full_, clear_, bars_, content_);
    applyClip();
    drawn_.push_back(full_);
}

// Paints the bar colour over the area unless the area lies wholly inside the content, then the
// clear colour over the inner part. With content from x = 160 to 1120, an area from 100 to 300
// gets bars over 100 to 300 and then clear over 160 to 300. An area entirely in the bars skips the
// second fill.
void SdlRenderer::clearArea(const SDL_Rect& area, Color4B clear, Color4B bars,
                            const SDL_Rect& content) {
    if (canvas_) {
        const SDL_Rect inside = intersect(area, content);
        if (!sameRect(inside, area)) {
            canvas_->clear(area, bars);
        }
        if (!isEmpty(inside)) {
            canvas_->clear(inside, clear);
        }
        return;
    }
    // Without blending the colour replaces what is there, even when its alpha is below 255.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    const SDL_Rect inside = intersect(area, content);
    if (!sameRect(inside, area)) {
        SDL_SetRenderDrawColor(renderer_, bars.r, bars.g, bars.b, bars.a);
        SDL_RenderFillRect(renderer_, &area);
    }
    if (!isEmpty(inside)) {
        SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
        SDL_RenderFillRect(renderer_, &inside);
    }
}

// Fills areas with the parts of the target that differ from the last frame. Commands are matched
// by index, so one inserted early shifts those behind it and they count as changed too; that costs
// drawing, not correctness. An empty result means nothing changed.
void SdlRenderer::changedAreas(std::vector<SDL_Rect>& areas) const {
    areas.clear();
    auto add = [&](const SDL_Rect& r) {
        if (!isEmpty(r)) {
            areas.push_back(r);
        }
    };
    std::size_t common = std::min(previous_.size(), commands_.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (!(previous_[i] == commands_[i])) {
            // The old bounds need repainting to remove what was there, the new ones to show what
            // is there now. A sprite moving from x = 10 to x = 50 thus gives two areas.
            add(previous_[i].bounds);
            add(commands_[i].bounds);
        }
    }
    // Commands the last frame had beyond this frame's count are gone, and their place must show
    // what lies beneath.
    for (std::size_t i = common; i < previous_.size(); ++i) {
        add(previous_[i].bounds);
    }
    for (std::size_t i = common; i < commands_.size(); ++i) {
        add(commands_[i].bounds);
    }
    // Overlapping areas merge (each merge may make new overlaps, so until none is left).
    bool merged = true;
    // A pass stops at its first merge because erase() shifts the entries being walked. Each merge
    // shortens the list by one, so the loop ends. Separate areas also keep pixels from being drawn
    // twice or counted twice in the total below.
    while (merged && areas.size() > 1) {
        merged = false;
        for (std::size_t i = 0; i < areas.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < areas.size(); ++j) {
                if (overlaps(areas[i], areas[j])) {
                    areas[i] = unite(areas[i], areas[j]);
                    areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
            }
        }
    }
    if (areas.size() > kMostAreas) {
        SDL_Rect box{0, 0, 0, 0};
        for (const SDL_Rect& r : areas) {
            box = unite(box, r);
        }
        areas.assign(1, box);
    }
    double total = 0;
    // The cut to the target comes before the sum, so parts outside it do not push the total over
    // the limit.
    for (SDL_Rect& r : areas) {
        r = intersect(r, full_);
        total += area(r);
    }
    std::erase_if(areas, isEmpty);
    // On a 1000x500 target the limit is 300000 pixels; above that the whole target is redrawn as
    // one area.
    if (total > kMostShare * area(full_)) {
        areas.assign(1, full_);
    }
}

// Returns the areas drawn, as a reference to a list that the next begin() empties, so a caller
// needing it longer must copy it. In partial mode the actual drawing happens here. Clips still
// pushed are dropped.
const std::vector<SDL_Rect>& SdlRenderer::end() {
    if (!clips_.empty()) {
        clips_.clear();
        setClip(nullptr);
    }
    if (!partial_) {
        return drawn_;
    }
    // Clear colour, bars, target size and content area are not commands, so comparing the lists
    // would miss a change in them.
    bool everything = invalidated_ || !sameColor(clear_, lastClear_) ||
                      !sameColor(bars_, lastBars_) || !sameRect(full_, lastFull_) ||
                      !sameRect(content_, lastContent_);
    // Filled in place: the list keeps its storage from frame to frame.
    if (everything) {
        drawn_.assign(1, full_);
    } else {
        changedAreas(drawn_);
    }
    for (const SDL_Rect& area : drawn_) {
        setClip(&area);
        // Under the last picture that replaces the whole area (an opaque background),
        // nothing shows: neither the clear nor what comes before it is drawn.
        std::size_t first = canvas_ ? lastCovering(area) : commands_.size();
        // An index equal to the list's size means no covering command. The SDL path takes this
        // branch for each area: it clears and then starts from the first command.
        if (first == commands_.size()) {
            clearArea(area, clear_, bars_, content_);
            first = 0;
        }
        // The clip last set, remembered so that consecutive commands sharing a clip do not set it
        // again.
        SDL_Rect current = area;
        for (std::size_t i = first; i < commands_.size(); ++i) {
            const Command& command = commands_[i];
            if (!overlaps(command.bounds, area)) {
                continue;
            }
            // Both limits must hold: the command's own clip, and the area being redrawn, outside
            // which the old pixels stay and must not be blended over again.
            SDL_Rect cut = intersect(command.clip, area);
            if (isEmpty(cut)) {
                continue;
            }
            if (!sameRect(cut, current)) {
                setClip(&cut);
                current = cut;
            }
            run(command);
        }
    }
    setClip(nullptr);
    dropUnusedScaledCopies();
    invalidated_ = false;
    lastClear_ = clear_;
    lastBars_ = bars_;
    lastFull_ = full_;
    lastContent_ = content_;
    // This frame's list becomes the one to compare with, and the older list's storage is reused
    // for the next recording.
    previous_.swap(commands_);
    commands_.clear();
    return drawn_;
}

// Searches from the end, so it finds the topmost command that hides everything under it within the
// area. It must replace rather than blend, and both its box and its clip must contain the area.
// Mirrored copies do not qualify, because in software they go through paintTurned(), which blends.
// Returns commands_.size() when there is none.
std::size_t SdlRenderer::lastCovering(const SDL_Rect& area) const {
    for (std::size_t i = commands_.size(); i-- > 0;) {
        const Command& c = commands_[i];
        const bool replaces =
            (c.kind == Command::Kind::Copy && c.flip == 0) || c.kind == Command::Kind::Fill;
        if (replaces && c.blend == SDL_BLENDMODE_NONE && sameRect(intersect(c.dst, area), area) &&
            sameRect(intersect(c.clip, area), area)) {
            return i;
        }
    }
    return commands_.size();
}

// Works from the list and colours saved by the last end(), so it belongs after end(), and it
// changes none of the saved state. Commands hold plain handles that do not keep their textures
// alive, so the textures of that frame must still exist. Without partial redraw nothing was
// recorded and it does nothing.
void SdlRenderer::redrawWhole() {
    if (!partial_ || (canvas_ && !bindCanvas())) {
        return;
    }
    setClip(nullptr);
    clearArea(lastFull_, lastClear_, lastBars_, lastContent_);
    for (const Command& command : previous_) {
        setClip(&command.clip);
        run(command);
    }
    setClip(nullptr);
}

// Takes the unrounded box with sorted edges. The comparisons are strict, so a box that merely
// touches the border is out. Returning false for an empty area is what makes an empty clip hide
// drawing, since applyClip() does not pass such a clip on.
bool SdlRenderer::touchesActiveArea(float x0, float y0, float x1, float y1) const {
    const SDL_Rect& area = activeArea();
    if (isEmpty(area)) {
        return false;
    }
    return x1 > static_cast<float>(area.x) && x0 < static_cast<float>(area.x + area.w) &&
           y1 > static_cast<float>(area.y) && y0 < static_cast<float>(area.y + area.h);
}

// The box is the shape's extent in the window before rounding. In direct mode the painter already
// has the right clip; in partial mode the clip is stored with the command, because clips_ will
// have changed by the time end() replays it.
void SdlRenderer::submit(Command command, float x0, float y0, float x1, float y1) {
    if (!partial_) {
        run(command);
        return;
    }
    command.clip = activeArea();
    // Cutting the bounds to the clip means a change in a hidden part of a picture causes no
    // redraw.
    command.bounds = intersect(outerRect(x0, y0, x1, y1), command.clip);
    if (!isEmpty(command.bounds)) {
        commands_.push_back(command);
    }
}

// Gives the source part already resized to the destination size. The key leaves out position and
// tint, so a picture that moves or fades keeps using its copy. Null means the copy could not be
// made, and run() then scales the original directly.
SDL_Texture* SdlRenderer::scaledCopy(const Command& c) {
    ScaledKey key{c.textureId, c.src.x, c.src.y, c.src.w, c.src.h, c.dst.w, c.dst.h, {}, 0};
    if (Scaled* kept = keptCopy(key)) {
        return kept->texture;
    }
    SDL_Texture* copy = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_TARGET, c.dst.w, c.dst.h);
    if (!copy) {
        return nullptr;
    }
    SDL_Texture* previousTarget = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, copy) != 0) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    // The copy must hold the source's pixels and alpha unchanged, hence the transparent start, no
    // blending and neutral modulation. run() applies tint and blending when it draws the copy;
    // applying them here too would count them twice.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_SetTextureBlendMode(c.handle, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(c.handle, 255, 255, 255);
    SDL_SetTextureAlphaMod(c.handle, 255);
    SDL_RenderCopy(renderer_, c.handle, &c.src, nullptr);
    SDL_SetRenderTarget(renderer_, previousTarget);
    keepScaled(key, {copy, nullptr, true});
    return copy;
}

SdlRenderer::Scaled* SdlRenderer::keptCopy(const ScaledKey& key) {
    auto hit = scaled_.find(key);
    if (hit == scaled_.end()) {
        return nullptr;
    }
    hit->second.used = true;  // kept for the next frame too
    return &hit->second;
}

// Takes over the copy. The key must not be in the map yet, which callers ensure by asking
// keptCopy() first: inserting a node under an existing key would leave the map as it was and lose
// the copy.
void SdlRenderer::keepScaled(const ScaledKey& key, Scaled copy) {
    // The map's nodes are recycled: a picture scaled anew each frame (a growing pop, a
    // sparkle) costs a texture, not also a node.
    if (spareNodes_.empty()) {
        scaled_[key] = copy;
    } else {
        auto node = std::move(spareNodes_.back());
        spareNodes_.pop_back();
        // Both halves are overwritten: a spare node still carries its old key and pointers to
        // copies already freed.
        node.key() = key;
        node.mapped() = copy;
        scaled_.insert(std::move(node));
    }
}

// Frees the copies not asked for since the last call and clears the mark on the rest. A copy is
// marked when its command is actually run, so a picture outside the redrawn areas loses its copy
// and is scaled anew when next drawn.
void SdlRenderer::dropUnusedScaledCopies() {
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        if (!it->second.used) {
            SDL_DestroyTexture(it->second.texture);
            PixmanCanvas::release(it->second.picture);
            // Taken before extract(), after which the iterator no longer belongs to the map and
            // cannot be advanced.
            auto next = std::next(it);
            spareNodes_.push_back(scaled_.extract(it));
            it = next;
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

// The canvas counterpart of scaledCopy(), with the same key. On failure it returns null and
// nothing is stored, so the command draws nothing and the next attempt tries again.
pixman_image* SdlRenderer::scaledPicture(const Command& c) {
    ScaledKey key{c.textureId, c.src.x, c.src.y, c.src.w, c.src.h, c.dst.w, c.dst.h, {}, 0};
    if (Scaled* kept = keptCopy(key)) {
        return kept->picture;
    }
    pixman_image* copy = PixmanCanvas::scaledCopy(c.picture, c.src, c.dst.w, c.dst.h);
    if (copy) {
        keepScaled(key, {nullptr, copy, true});
    }
    return copy;
}

// t holds three points in pixels of the source part and p the window points they land on; three
// such pairs fix the whole affine mapping. Nothing is drawn when turnOf() finds no usable turn.
void SdlRenderer::paintTurned(const Command& c, const double t[3][2], const double p[3][2],
                              bool smooth) {
    PixmanCanvas::Turn turn;
    if (!PixmanCanvas::turnOf(t, p, turn)) {
        return;
    }
    // The last field is 1 or 2 here, by filtering, and 0 for plainly scaled copies, so the two
    // sorts cannot be mistaken for each other in the shared map.
    ScaledKey key{c.textureId, c.src.x,    c.src.y,        c.src.w,       c.src.h,
                  turn.box.w,  turn.box.h, turn.toPicture, smooth ? 2 : 1};
    pixman_image* copy = nullptr;
    if (Scaled* kept = keptCopy(key)) {
        copy = kept->picture;
    } else {
        copy = PixmanCanvas::turnedCopy(c.picture, c.src, turn, smooth);
        if (!copy) {
            return;
        }
        keepScaled(key, {nullptr, copy, true});
    }
    // The tint is applied at this point and not in the cached copy, so one copy serves a changing
    // tint or opacity.
    canvas_->paint(copy, turn.box, 0, 0, c.color, false);
}

void SdlRenderer::runInSoftware(const Command& c) {
    // The source part's top-left, top-right and bottom-left corners. The points in p must be
    // listed in this same order.
    const double t[3][2] = {
        {0, 0}, {static_cast<double>(c.src.w), 0}, {0, static_cast<double>(c.src.h)}};
    const bool resized = c.src.w != c.dst.w || c.src.h != c.dst.h;
    switch (c.kind) {
        case Command::Kind::Copy: {
            if (c.flip != 0) {
                // Mirrored: the picture's corners land on the other side of the box.
                const double left = c.dst.x, top = c.dst.y;
                const double right = left + c.dst.w, bottom = top + c.dst.h;
                const bool h = (c.flip & SDL_FLIP_HORIZONTAL) != 0;
                const bool v = (c.flip & SDL_FLIP_VERTICAL) != 0;
                // With a box from x = 10 to 50 mirrored horizontally, the picture's top-left
                // corner goes to x = 50 and its top-right corner to x = 10.
                const double p[3][2] = {{h ? right : left, v ? bottom : top},
                                        {h ? left : right, v ? bottom : top},
                                        {h ? right : left, v ? top : bottom}};
                // Smoothing is asked for only when the size changes; a mirror at equal size maps
                // pixel to pixel.
                paintTurned(c, t, p, resized);
                return;
            }
            if (!resized) {
                canvas_->paint(c.picture, c.dst, c.src.x, c.src.y, c.color,
                               c.blend == SDL_BLENDMODE_NONE);
            } else if (pixman_image* scaled = scaledPicture(c)) {
                // The copy contains just the source part, so it is read from its own corner and
                // not from src.x and src.y.
                canvas_->paint(scaled, c.dst, 0, 0, c.color, c.blend == SDL_BLENDMODE_NONE);
            }
            return;
        }
        case Command::Kind::CopyEx: {
            // The picture fills the box, mirrored, then turns about the box's middle.
            const double w = c.dst.w, h = c.dst.h;
            const double cx = c.dst.x + w / 2, cy = c.dst.y + h / 2;
            const double turn = c.angle * std::numbers::pi / 180.0;
            // drawTexture() sets the angle to 90 or 270, so rounding gives exactly 0, 1 or -1 and
            // removes the remainder left by sin and cos.
            const double cosA = std::round(std::cos(turn)), sinA = std::round(std::sin(turn));
            double p[3][2];
            const double corners[3][2] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {-w / 2, h / 2}};
            for (int i = 0; i < 3; ++i) {
                double x = (c.flip & SDL_FLIP_HORIZONTAL) ? -corners[i][0] : corners[i][0];
                double y = (c.flip & SDL_FLIP_VERTICAL) ? -corners[i][1] : corners[i][1];
                // For a 40x20 box centred on (100, 100) turned by 90°, the corner (-20, -10) lands
                // at x = 100 + 10 = 110 and y = 100 - 20 = 80, the top right of the upright 20x40
                // result.
                p[i][0] = cx + x * cosA - y * sinA;
                p[i][1] = cy + x * sinA + y * cosA;
            }
            paintTurned(c, t, p, resized);
            return;
        }
        case Command::Kind::Geometry: {
            // Texture coordinates are of the whole picture; the turn is of its part.
            const SDL_Point size = PixmanCanvas::sizeOf(c.picture);
            double from[3][2];
            double p[3][2];
            // Corner 2 follows from the others, because an affine transform keeps the quad a
            // parallelogram.
            const std::size_t corners[3] = {0, 1, 3};
            for (int i = 0; i < 3; ++i) {
                const SDL_Vertex& v = c.vertices[corners[i]];
                // In a picture 200 pixels wide with src.x = 50, a coordinate of 0.25 is pixel 50
                // of the picture and 0 of the part.
                from[i][0] = v.tex_coord.x * size.x - c.src.x;
                from[i][1] = v.tex_coord.y * size.y - c.src.y;
                p[i][0] = v.position.x;
                p[i][1] = v.position.y;
            }
            // paintTurned() takes the tint from c.color and ignores the vertex colours;
            // drawTexture() sets both.
            paintTurned(c, from, p, true);
            return;
        }
        case Command::Kind::Fill:
            canvas_->fill(c.dst, c.color, c.blend == SDL_BLENDMODE_NONE);
            return;
        case Command::Kind::FillGeometry: {
            const SDL_FPoint corners[4] = {c.vertices[0].position, c.vertices[1].position,
                                           c.vertices[2].position, c.vertices[3].position};
            canvas_->fillQuad(corners, c.color);
            return;
        }
    }
}

void SdlRenderer::run(const Command& c) {
    if (canvas_) {
        // With a canvas, SDL's drawing is not used as a fallback: while no surface is bound the
        // command is simply skipped.
        if (canvas_->bound()) {
            runInSoftware(c);
        }
        return;
    }
    switch (c.kind) {
        case Command::Kind::Copy: {
            SDL_Texture* texture = c.handle;
            const SDL_Rect* src = &c.src;
            // The scaled copy holds just the source part, so it is drawn whole, with a null
            // source. If it cannot be made, the original and its source rectangle stay in use.
            if (partial_ && (c.src.w != c.dst.w || c.src.h != c.dst.h)) {
                if (SDL_Texture* scaled = scaledCopy(c)) {
                    texture = scaled;
                    src = nullptr;
                }
            }
            // These settings stay on a texture between draws, and scaledCopy() changes them on the
            // original, so they are set again before drawing.
            SDL_SetTextureColorMod(texture, c.color.r, c.color.g, c.color.b);
            SDL_SetTextureAlphaMod(texture, c.color.a);
            SDL_SetTextureBlendMode(texture, c.blend);
            if (c.flip == 0) {
                SDL_RenderCopy(renderer_, texture, src, &c.dst);
            } else {
                SDL_RenderCopyEx(renderer_, texture, src, &c.dst, 0, nullptr,
                                 static_cast<SDL_RendererFlip>(c.flip));
            }
            return;
        }
        case Command::Kind::CopyEx:
            SDL_SetTextureColorMod(c.handle, c.color.r, c.color.g, c.color.b);
            SDL_SetTextureAlphaMod(c.handle, c.color.a);
            SDL_SetTextureBlendMode(c.handle, c.blend);
            SDL_RenderCopyEx(renderer_, c.handle, &c.src, &c.dst, c.angle, nullptr,
                             static_cast<SDL_RendererFlip>(c.flip));
            return;
        case Command::Kind::Geometry:
            // Tint and opacity are already in the vertex colours, so modulation left by an earlier
            // command is reset to neutral.
            SDL_SetTextureColorMod(c.handle, 255, 255, 255);
            SDL_SetTextureAlphaMod(c.handle, 255);
            SDL_SetTextureBlendMode(c.handle, SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(renderer_, c.handle, c.vertices.data(), 4, kQuadIndices, 6);
            return;
        case Command::Kind::Fill:
            SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
            SDL_SetRenderDrawBlendMode(renderer_, c.blend);
            SDL_RenderFillRect(renderer_, &c.dst);
            return;
        case Command::Kind::FillGeometry:
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(renderer_, nullptr, c.vertices.data(), 4, kQuadIndices, 6);
            return;
    }
}

// source is in the picture's own pixels with y down; quad is in the node's units with y up. The
// combined transform picks the command: Copy along the axes, CopyEx for quarter turns, Geometry
// for the rest. Fully transparent tints and empty sizes draw nothing.
void SdlRenderer::drawTexture(const Texture& texture, const Rect& source, Size quad,
                              const AffineTransform& toDesign, Color4B tint, bool flipX,
                              bool flipY) {
    if (tint.a == 0 || quad.width <= 0 || quad.height <= 0 || source.size.width <= 0 ||
        source.size.height <= 0) {
        return;
    }
    // Textures of another backend (or of one that is gone) draw nothing.
    const auto* sdlTexture = dynamic_cast<const SdlTexture*>(&texture);
    SDL_Texture* handle = nullptr;
    pixman_image* picture = nullptr;
    if (sdlTexture && canvas_) {
        picture = sdlTexture->pictureFor(renderer_);
    } else if (sdlTexture) {
        handle = sdlTexture->handleFor(renderer_);
    }
    if (!handle && !picture) {
        return;
    }
    // Maps node units to design units first and then to the window.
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
    Command c;
    c.textureId = sdlTexture->id();
    c.handle = handle;
    c.picture = picture;
    c.color = tint;

    if (axisAligned(m)) {
        c.kind = Command::Kind::Copy;
        c.dst = roundedRect(x0, y0, x1, y1);
        // A quad thinner than a pixel can vanish in rounding: edges at 10.1 and 10.4 both become
        // 10.
        if (isEmpty(c.dst)) {
            return;
        }
        c.src = pixelRect(*sdlTexture, source);
        // The node's top edge (y = quad height) lands above its bottom edge unless the
        // transform mirrors it.
        bool mirrorX = (m.a < 0) != flipX;
        // designToWindow_ turns y over, so an unmirrored node has a negative m.d. A mirroring
        // transform and a requested flip cancel each other out.
        bool mirrorY = (m.d > 0) != flipY;
        // Replacing instead of blending needs both an opaque picture and full opacity. It also
        // lets lastCovering() skip what lies underneath.
        c.blend =
            sdlTexture->isOpaque() && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        c.flip = (mirrorX ? SDL_FLIP_HORIZONTAL : 0) | (mirrorY ? SDL_FLIP_VERTICAL : 0);
        submit(c, x0, y0, x1, y1);
        return;
    }

    // A turned copy uncovers the corners of its box, so it always blends.
    c.blend = SDL_BLENDMODE_BLEND;
    if (quarterTurned(m)) {
        // SDL's software renderer takes a quad that covers a whole-pixel rectangle for a
        // plain copy and loses the turn of its texture coordinates; a turned copy keeps it.
        float w = std::abs(m.b) * quad.width;   // the node's x axis lies along window y
        float h = std::abs(m.c) * quad.height;  // and its y axis along window x
        Vec2 centre = m.apply({quad.width * 0.5f, quad.height * 0.5f});
        c.kind = Command::Kind::CopyEx;
        // The box before the turn, laid about the same centre; drawing it rotates it by c.angle
        // into its place.
        c.dst = roundedRect(centre.x - w * 0.5f, centre.y - h * 0.5f, centre.x + w * 0.5f,
                            centre.y + h * 0.5f);
        c.src = pixelRect(*sdlTexture, source);
        // Clockwise in the window: the node's x axis points down (90°) or up (270°). The
        // picture's downward axis is then (−1, 0) resp. (1, 0) unless mirrored, and it
        // ought to be the node's −y axis, which lies along (−c, 0).
        c.angle = m.b > 0 ? 90.0 : 270.0;
        // A plain quarter turn gives m.b and m.c the same sign, as y is turned over on the way to
        // the window: with both at 1 the test reads true == false, so no mirroring. Opposite signs
        // mean the transform mirrors.
        bool mirrorY = ((m.b > 0) == (m.c < 0)) != flipY;
        c.flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (mirrorY ? SDL_FLIP_VERTICAL : 0);
        // The bounds come from the turned corners, not from c.dst, which still describes the box
        // before turning.
        submit(c, x0, y0, x1, y1);
        return;
    }

    // Rotated or sheared: two triangles, tint and opacity in the vertex colours.
    Size size = texture.size();
    if (size.width <= 0 || size.height <= 0) {
        return;
    }
    // Fractions of the picture's own size, so they hold even when the texture was scaled down on
    // load: source 50 to 100 of a width of 200 is 0.25 to 0.5 either way.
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
    // Listed in the order of corners[], starting at the node's bottom left. Picture rows run
    // downward, so the bottom corners take the larger v.
    const SDL_FPoint uv[4] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
    c.kind = Command::Kind::Geometry;
    // Used by the canvas path to cut out the part; SDL's path draws from the vertices alone.
    c.src = pixelRect(*sdlTexture, source);
    for (int i = 0; i < 4; ++i) {
        c.vertices[static_cast<std::size_t>(i)] = {
            {corners[i].x, corners[i].y}, toSdl(tint), uv[i]};
    }
    submit(c, x0, y0, x1, y1);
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
    Command c;
    c.color = color;
    // A solid colour looks the same after a quarter turn, so unlike a texture it can stay a plain
    // rectangle.
    if (axisAligned(m) || quarterTurned(m)) {
        c.kind = Command::Kind::Fill;
        c.dst = roundedRect(x0, y0, x1, y1);
        if (isEmpty(c.dst)) {
            return;
        }
        // An opaque fill replaces what is below, so lastCovering() can also start from it.
        c.blend = color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        submit(c, x0, y0, x1, y1);
        return;
    }
    c.kind = Command::Kind::FillGeometry;
    for (int i = 0; i < 4; ++i) {
        c.vertices[static_cast<std::size_t>(i)] = {
            {corners[i].x, corners[i].y}, toSdl(color), {0, 0}};
    }
    submit(c, x0, y0, x1, y1);
}

// Two opposite corners are enough because designToWindow_ scales and shifts but does not rotate.
// The lower design edge becomes the larger window y, which roundedRect() puts in order.
SDL_Rect SdlRenderer::windowRect(const Rect& designRect) const {
    Vec2 a = designToWindow_.apply({designRect.minX(), designRect.minY()});
    Vec2 b = designToWindow_.apply({designRect.maxX(), designRect.maxY()});
    return roundedRect(a.x, a.y, b.x, b.y);
}

// The rectangle is in design units, not a node's own. Intersecting with the current area means a
// nested clip can only shrink it. The result may be empty, and then nothing is drawn until the
// matching popClip().
void SdlRenderer::pushClip(const Rect& designRect) {
    clips_.push_back(intersect(activeArea(), windowRect(designRect)));
    applyClip();
}

// A pop without a matching push is ignored.
void SdlRenderer::popClip() {
    if (clips_.empty()) {
        return;
    }
    clips_.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    if (partial_) {
        return;  // recorded with each command
    }
    if (clips_.empty()) {
        // Nothing reaches the bars; without a letterbox the content is the whole target.
        if (sameRect(content_, full_) || isEmpty(content_)) {
            setClip(nullptr);
        } else {
            setClip(&content_);
        }
        return;
    }
    // An empty clip is never handed to SDL (some renderers take it as "no clip"): drawing
    // is skipped before it reaches SDL instead.
    if (!isEmpty(clips_.back())) {
        setClip(&clips_.back());
    }
}

}  // namespace engine
