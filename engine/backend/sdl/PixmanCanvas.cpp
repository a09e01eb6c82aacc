/*
 * Draws rectangles, quads and pictures with pixman straight into the pixels of an SDL surface.
 * bind() asks target_ for the surface and wraps its memory in canvas_; the drawing calls do
 * nothing while canvas_ is null, so a successful bind() has to come first. Pictures from
 * pictureOf() carry premultiplied alpha, as pixman's operators expect, and stay with the caller
 * until release(). For scaled or turned drawing, scaledCopy() or turnedCopy() first makes a plain
 * copy, which paint() can then place at whole pixels.
 */
#include "engine/backend/sdl/PixmanCanvas.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace engine {
namespace {

// The pixman format of a surface's pixels; 0 for one pixman is not given here.
pixman_format_code_t pixmanFormat(Uint32 format) {
    // Both libraries name the channels from the high bits of a native 32-bit or 16-bit word
    // downwards, so the names pair off on either byte order.
    switch (format) {
        case SDL_PIXELFORMAT_ARGB8888:
            return PIXMAN_a8r8g8b8;
        case SDL_PIXELFORMAT_XRGB8888:
            return PIXMAN_x8r8g8b8;
        case SDL_PIXELFORMAT_ABGR8888:
            return PIXMAN_a8b8g8r8;
        case SDL_PIXELFORMAT_XBGR8888:
            return PIXMAN_x8b8g8r8;
        case SDL_PIXELFORMAT_RGB565:
            return PIXMAN_r5g6b5;
        default:
            return static_cast<pixman_format_code_t>(0);
    }
}

// A colour with its alpha multiplied in, in pixman's 16 bits a channel.
pixman_color_t premultiplied(Color4B c) {
    auto times = [a = c.a](std::uint8_t v) {
        // Rounded to 8 bits first, then spread to 16 by 257, which takes 255 to 65535 exactly. For
        // v 200 and a 128: 25727 / 255 is 100, and 100 * 257 is 25700.
        return static_cast<std::uint16_t>((v * a + 127) / 255 * 257);
    };
    return {times(c.r), times(c.g), times(c.b), static_cast<std::uint16_t>(c.a * 257)};
}

// Gives back one reference; pixman frees the image with the last one, so a holder may share a
// picture with its owner.
struct PixmanImageUnref {
    void operator()(pixman_image_t* image) const {
        if (image) {
            pixman_image_unref(image);
        }
    }
};
using PixmanImagePtr = std::unique_ptr<pixman_image_t, PixmanImageUnref>;

PixmanImagePtr solid(Color4B color, bool componentAlpha) {
    const pixman_color_t value = premultiplied(color);
    PixmanImagePtr image(pixman_image_create_solid_fill(&value));
    if (image && componentAlpha) {
        // With component alpha each channel of the mask scales the same channel of the picture,
        // which is what tints it. Without it only the mask's alpha would count.
        pixman_image_set_component_alpha(image.get(), 1);
    }
    return image;
}

// The `rect` of a picture as a picture of its own sharing its pixels, so that filtering
// and transformed drawing never reach its neighbours; null when it lies outside.
PixmanImagePtr part(pixman_image_t* picture, SDL_Rect rect) {
    const SDL_Rect whole{0, 0, pixman_image_get_width(picture), pixman_image_get_height(picture)};
    if (!SDL_IntersectRect(&rect, &whole, &rect)) {
        return nullptr;
    }
    if (SDL_RectEquals(&rect, &whole)) {
        // The whole picture is returned as one more reference, not a new image: a filter or
        // transform set on the result is then set on the caller's picture.
        return PixmanImagePtr(pixman_image_ref(picture));
    }
    const int stride = pixman_image_get_stride(picture);
    // The stride is in bytes and a pixel takes 4, so this serves 32-bit pictures only. With a
    // stride of 64, a part at (3, 2) starts 2 * 64 + 12 = 140 bytes in. The pixels are borrowed:
    // the picture has to outlive the part.
    auto* bits = reinterpret_cast<std::uint8_t*>(pixman_image_get_data(picture)) +
                 static_cast<std::ptrdiff_t>(rect.y) * stride + rect.x * 4;
    return PixmanImagePtr(pixman_image_create_bits(pixman_image_get_format(picture), rect.w, rect.h,
                                                   reinterpret_cast<uint32_t*>(bits), stride));
}

// Drawn from `from` into a new picture of `w`×`h` through the filter and transform set on
// `from`, which are then taken off again.
pixman_image_t* drawnCopy(pixman_image_t* from, int w, int h) {
    // Given no bits, pixman allocates the pixels itself and frees them with the image.
    pixman_image_t* copy = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, nullptr, 0);
    if (copy) {
        pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, copy, 0, 0, 0, 0, 0, 0, w, h);
    }
    // `from` may be the caller's own picture, shared by part(); left in place, these settings
    // would distort its next plain drawing.
    pixman_image_set_transform(from, nullptr);
    pixman_image_set_filter(from, PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_set_repeat(from, PIXMAN_REPEAT_NONE);
    return copy;
}

}  // namespace

PixmanCanvas::PixmanCanvas(std::function<SDL_Surface*()> target) : target_(std::move(target)) {}

PixmanCanvas::~PixmanCanvas() {
    releaseTarget();
}

bool PixmanCanvas::canDrawOn(const SDL_Surface* surface) {
    return surface && surface->pixels && pixmanFormat(surface->format->format) != 0;
}

void PixmanCanvas::releaseTarget() {
    if (canvas_) {
        // Only the wrapper goes; the pixels belong to the surface.
        pixman_image_unref(canvas_);
        canvas_ = nullptr;
    }
}

bool PixmanCanvas::bind() {
    SDL_Surface* surface = target_ ? target_() : nullptr;
    if (!canDrawOn(surface)) {
        releaseTarget();
        return false;
    }
    // The wrapper is kept while the surface's memory and layout stay the same, and with it the
    // clip last set. A new wrapper starts without a clip.
    if (canvas_ && surface->pixels == pixels_ && surface->w == width_ && surface->h == height_ &&
        surface->pitch == pitch_ && surface->format->format == format_) {
        return true;
    }
    releaseTarget();
    canvas_ =
        pixman_image_create_bits(pixmanFormat(surface->format->format), surface->w, surface->h,
                                 static_cast<uint32_t*>(surface->pixels), surface->pitch);
    pixels_ = surface->pixels;
    width_ = surface->w;
    height_ = surface->h;
    pitch_ = surface->pitch;
    format_ = surface->format->format;
    return canvas_ != nullptr;
}

void PixmanCanvas::setClip(const SDL_Rect* rect) {
    if (!canvas_) {
        return;
    }
    if (!rect) {
        // No rectangle lifts the clip, so drawing reaches the whole surface again.
        pixman_image_set_clip_region32(canvas_, nullptr);
        return;
    }
    pixman_region32_t region;
    // A negative size would turn into a huge unsigned one; held at 0 it gives an empty region, in
    // which nothing is drawn.
    pixman_region32_init_rect(&region, rect->x, rect->y,
                              static_cast<unsigned>(std::max(rect->w, 0)),
                              static_cast<unsigned>(std::max(rect->h, 0)));
    pixman_image_set_clip_region32(canvas_, &region);
    // The image keeps its own copy of the region, so this one can be released at once.
    pixman_region32_fini(&region);
}

void PixmanCanvas::clear(const SDL_Rect& rect, Color4B c) {
    if (!canvas_) {
        return;
    }
    // The channels are written as given, not multiplied by alpha as fill() does; 257 spreads 8
    // bits over 16, 0x80 becoming 0x8080.
    const pixman_color_t color{
        static_cast<std::uint16_t>(c.r * 257), static_cast<std::uint16_t>(c.g * 257),
        static_cast<std::uint16_t>(c.b * 257), static_cast<std::uint16_t>(c.a * 257)};
    const pixman_box32_t box{rect.x, rect.y, rect.x + rect.w, rect.y + rect.h};
    pixman_image_fill_boxes(PIXMAN_OP_SRC, canvas_, &color, 1, &box);
}

void PixmanCanvas::fill(const SDL_Rect& rect, Color4B c, bool replace) {
    if (!canvas_) {
        return;
    }
    const pixman_color_t color = premultiplied(c);
    // The box holds end coordinates, not sizes, and the end is exclusive: x 10 and width 5 cover
    // the columns 10 to 14.
    const pixman_box32_t box{rect.x, rect.y, rect.x + rect.w, rect.y + rect.h};
    pixman_image_fill_boxes(replace ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, canvas_, &color, 1, &box);
}

// The corners have to follow the outline, either way round, because the quad is cut along the line
// from corner 0 to corner 2.
void PixmanCanvas::fillQuad(const SDL_FPoint corners[4], Color4B color) {
    if (!canvas_) {
        return;
    }
    PixmanImagePtr colour = solid(color, false);
    auto at = [&](int i) {
        return pixman_point_fixed_t{pixman_double_to_fixed(corners[i].x),
                                    pixman_double_to_fixed(corners[i].y)};
    };
    // Both halves' coverage adds up in one mask, so their shared edge leaves no seam.
    const pixman_triangle_t halves[2] = {{at(0), at(1), at(2)}, {at(0), at(2), at(3)}};
    pixman_composite_triangles(PIXMAN_OP_OVER, colour.get(), canvas_, PIXMAN_a8, 0, 0, 0, 0, 2,
                               halves);
}

void PixmanCanvas::paint(pixman_image_t* picture, const SDL_Rect& box, int x, int y, Color4B tint,
                         bool replace) {
    if (!canvas_ || !picture) {
        return;
    }
    auto draw = [&](pixman_op_t op, pixman_image_t* mask) {
        // x and y are where reading starts in the picture. The mask is one solid colour, so its
        // own offset doesn't matter.
        pixman_image_composite32(op, picture, mask, canvas_, x, y, 0, 0, box.x, box.y, box.w,
                                 box.h);
    };
    const bool white = tint.r == 255 && tint.g == 255 && tint.b == 255;
    if (white) {
        // An untinted picture needs a mask only to fade; at full alpha none is passed and pixman
        // can take its plainer path.
        PixmanImagePtr mask = tint.a < 255 ? solid({255, 255, 255, tint.a}, false) : nullptr;
        draw(replace ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, mask.get());
    } else if (replace) {
        draw(PIXMAN_OP_SRC, solid({tint.r, tint.g, tint.b, 255}, true).get());
    } else {
        // Over, with the colour in the picture's part only: what is there is first darkened
        // by the picture's (faded) alpha, then the tinted picture added.
        draw(PIXMAN_OP_OUT_REVERSE, solid({255, 255, 255, tint.a}, false).get());
        // One OVER with a component-alpha mask would darken each channel only as far as the tint
        // colours it, so a black tint would leave the background untouched. In two steps, an
        // opaque picture channel of 255 with tint 100 and alpha 128 over a background of 200 gives
        // about 200 * 127 / 255 = 100, plus 50, so 150.
        draw(PIXMAN_OP_ADD, solid(tint, true).get());
    }
}

pixman_image_t* PixmanCanvas::pictureOf(SDL_Surface* surface) {
    if (!surface || surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        return nullptr;
    }
    // The picture gets pixels of its own, so it doesn't depend on the surface afterwards.
    pixman_image_t* picture =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, surface->w, surface->h, nullptr, 0);
    if (!picture) {
        return nullptr;
    }
    auto* out = reinterpret_cast<Uint8*>(pixman_image_get_data(picture));
    const int outPitch = pixman_image_get_stride(picture);
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        auto* dst = reinterpret_cast<Uint32*>(out + y * outPitch);
        for (int x = 0; x < surface->w; ++x) {
            const Uint32 p = row[x];
            const Uint32 a = p >> 24;
            // Opaque pixels are the same in both forms. Fully transparent ones become 0, since a
            // premultiplied colour left above its alpha would add light when drawn with OVER.
            if (a == 255 || a == 0) {
                dst[x] = a == 0 ? 0 : p;
                continue;
            }
            // c·a/255, rounded, without a division.
            auto times = [a](Uint32 c) {
                // For c 200 and a 128, t is 25728; t >> 8 is 100, and 25828 >> 8 gives 100.
                Uint32 t = c * a + 128;
                return (t + (t >> 8)) >> 8;
            };
            dst[x] = a << 24 | times((p >> 16) & 0xff) << 16 | times((p >> 8) & 0xff) << 8 |
                     times(p & 0xff);
        }
    }
    SDL_UnlockSurface(surface);
    return picture;
}

void PixmanCanvas::release(pixman_image_t* picture) {
    if (picture) {
        pixman_image_unref(picture);
    }
}

SDL_Point PixmanCanvas::sizeOf(pixman_image_t* picture) {
    if (!picture) {
        return {0, 0};
    }
    return {pixman_image_get_width(picture), pixman_image_get_height(picture)};
}

pixman_image_t* PixmanCanvas::scaledCopy(pixman_image_t* picture, const SDL_Rect& src, int w,
                                         int h) {
    // part() cuts src to the picture, so the scale below is reckoned from what is left of it.
    PixmanImagePtr from = picture ? part(picture, src) : nullptr;
    if (!from || w <= 0 || h <= 0) {
        return nullptr;
    }
    // Pixman's transforms lead from the target back to the source, so the scale is source pixels
    // per target pixel: 200 wide drawn 50 wide gives 4.
    const double scaleX = static_cast<double>(pixman_image_get_width(from.get())) / w;
    const double scaleY = static_cast<double>(pixman_image_get_height(from.get())) / h;
    pixman_transform_t transform;
    pixman_transform_init_scale(&transform, pixman_double_to_fixed(scaleX),
                                pixman_double_to_fixed(scaleY));
    pixman_image_set_transform(from.get(), &transform);
    // The edges' pixels reach on outwards: an opaque picture stays opaque to its border.
    pixman_image_set_repeat(from.get(), PIXMAN_REPEAT_PAD);
    pixman_fixed_t* params = nullptr;
    int count = 0;
    if (scaleX > 1 || scaleY > 1) {
        // Made smaller: each pixel the average of what it covers, not a sample of it.
        params = pixman_filter_create_separable_convolution(
            &count, pixman_double_to_fixed(std::max(scaleX, 1.0)),
            pixman_double_to_fixed(std::max(scaleY, 1.0)), PIXMAN_KERNEL_LINEAR,
            PIXMAN_KERNEL_LINEAR, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 4, 4);
    }
    if (params) {
        // The image copies the parameters, so they can be freed right after.
        pixman_image_set_filter(from.get(), PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, count);
        std::free(params);
    } else {
        // Taken when enlarging, and also when the averaging filter could not be made.
        pixman_image_set_filter(from.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
    }
    return drawnCopy(from.get(), w, h);
}

// Finds the map from window pixels back to picture pixels from three corners: p[i] in the window
// belongs to t[i] in the picture, and the fourth corner follows because the shape is a
// parallelogram. On false, turn.box may already be changed while toPicture is not.
bool PixmanCanvas::turnOf(const double t[3][2], const double p[3][2], Turn& turn) {
    // The box: the four corners' bounds in whole pixels.
    const double fourthX = p[1][0] + p[2][0] - p[0][0];
    const double fourthY = p[1][1] + p[2][1] - p[0][1];
    const double x0 = std::min({p[0][0], p[1][0], p[2][0], fourthX});
    const double x1 = std::max({p[0][0], p[1][0], p[2][0], fourthX});
    const double y0 = std::min({p[0][1], p[1][1], p[2][1], fourthY});
    const double y1 = std::max({p[0][1], p[1][1], p[2][1], fourthY});
    // The small tolerance keeps rounding noise from adding an empty row or column: a right edge at
    // 10.0000001 still ends at 10, not 11.
    const int left = static_cast<int>(std::floor(x0 + 1e-6));
    const int top = static_cast<int>(std::floor(y0 + 1e-6));
    turn.box = {left, top, static_cast<int>(std::ceil(x1 - 1e-6)) - left,
                static_cast<int>(std::ceil(y1 - 1e-6)) - top};
    if (turn.box.w <= 0 || turn.box.h <= 0) {
        return false;
    }
    // The window's edge vectors (from the box's corner) inverted, then carried into the
    // picture's: the same turn at another whole-pixel place gives the same map.
    const double a = p[1][0] - p[0][0], b = p[2][0] - p[0][0];
    const double c = p[1][1] - p[0][1], d = p[2][1] - p[0][1];
    const double det = a * d - b * c;
    // The determinant is the parallelogram's signed area. Near 0 the corners lie on a line and the
    // edges can't be inverted.
    if (std::abs(det) < 1e-9) {
        return false;
    }
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    const double e = t[1][0] - t[0][0], f = t[2][0] - t[0][0];
    const double g = t[1][1] - t[0][1], h = t[2][1] - t[0][1];
    pixman_f_transform_t m;
    // The inverse turns a window step into shares of the two window edges; e, f, g and h then lay
    // those shares along the picture's edges.
    m.m[0][0] = e * ia + f * ic;
    m.m[0][1] = e * ib + f * id;
    m.m[1][0] = g * ia + h * ic;
    m.m[1][1] = g * ib + h * id;
    // The shift is chosen so that p[0] lands on t[0]. With p[0] at x 10.25, left at 10, an
    // unrotated scale of 2 and t[0] at 0, it is 0 - 2 * 0.25 = -0.5, and 0.25 maps to 0.
    const double px = p[0][0] - left, py = p[0][1] - top;
    m.m[0][2] = t[0][0] - m.m[0][0] * px - m.m[0][1] * py;
    m.m[1][2] = t[0][1] - m.m[1][0] * px - m.m[1][1] * py;
    m.m[2][0] = 0;
    m.m[2][1] = 0;
    m.m[2][2] = 1;
    pixman_transform_t fixed;
    // Fails when a value is too large for pixman's 16.16 fixed point.
    if (!pixman_transform_from_pixman_f_transform(&fixed, &m)) {
        return false;
    }
    // The bottom row is 0, 0, 1 for every such map, so only the upper two rows are kept.
    turn.toPicture = {fixed.matrix[0][0], fixed.matrix[0][1], fixed.matrix[0][2],
                      fixed.matrix[1][0], fixed.matrix[1][1], fixed.matrix[1][2]};
    return true;
}

pixman_image_t* PixmanCanvas::turnedCopy(pixman_image_t* picture, const SDL_Rect& src,
                                         const Turn& turn, bool smooth) {
    PixmanImagePtr from = picture ? part(picture, src) : nullptr;
    if (!from) {
        return nullptr;
    }
    pixman_transform_t transform{};
    for (int i = 0; i < 6; ++i) {
        // The six values are stored row by row: index 5 goes to row 1, column 2, the vertical
        // shift.
        transform.matrix[i / 3][i % 3] = turn.toPicture[static_cast<std::size_t>(i)];
    }
    transform.matrix[2][2] = pixman_fixed_1;
    // The repeat stays off here, unlike in scaledCopy(), so the corners of the box outside the
    // turned picture come out transparent.
    pixman_image_set_transform(from.get(), &transform);
    pixman_image_set_filter(from.get(), smooth ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST,
                            nullptr, 0);
    // The copy is as large as turn.box and belongs at that box's place in the window.
    return drawnCopy(from.get(), turn.box.w, turn.box.h);
}

}  // namespace engine
