/*
 * Shows text in one of two ways: a TrueType label has the backend rasterise the whole text into
 * one texture, while bitmap fonts and character maps are laid out as one textured quad per visible
 * glyph. The init methods and the setters store the text and style, then call refresh(), which
 * rebuilds the texture or the quads and sets the content size. draw() only uses what the last
 * refresh() left. Without a usable font the label still exists, takes its requested dimensions as
 * its size and draws nothing.
 */
#include "engine/gfx/Label.h"

#include "engine/core/Backend.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/gfx/BitmapFont.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/TextMetrics.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/TextureCache.h"
#include "engine/gfx/Utf8.h"
#include "engine/io/FileUtils.h"

namespace engine {

Label::Label() {
    setAnchorPoint({0.5f, 0.5f});
}

std::shared_ptr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile,
                                            float fontSize, Size dimensions, TextHAlignment hAlign,
                                            TextVAlignment vAlign) {
    // The init result can be ignored because it is true even when the font is missing, so callers
    // get a label in either case.
    auto label = std::make_shared<Label>();
    label->initWithTTF(text, fontFile, fontSize, dimensions, hAlign, vAlign);
    return label;
}

std::shared_ptr<Label> Label::createWithBMFont(const std::string& fntFile,
                                               const std::string& text) {
    auto label = std::make_shared<Label>();
    label->initWithBMFont(fntFile, text);
    return label;
}

std::shared_ptr<Label> Label::createWithCharMap(const std::string& pngFile, int itemWidth,
                                                int itemHeight, int startChar) {
    auto label = std::make_shared<Label>();
    label->initWithCharMap(pngFile, itemWidth, itemHeight, startChar);
    return label;
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                        Size dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    kind_ = Kind::TrueType;
    text_ = text;
    fontFile_ = fontFile;
    // A size of zero or less becomes 1, so the backend is not asked for text without a size.
    style_.fontSize = fontSize > 0 ? fontSize : 1;
    style_.dimensions = dimensions;
    style_.hAlign = hAlign;
    style_.vAlign = vAlign;
    // The style carries the resolved path for the backend, while fontFile_ keeps the name as given
    // for log lines.
    style_.fontFile = FileUtils::instance().fullPathForFilename(fontFile);
    hasFont_ = !style_.fontFile.empty();
    if (!hasFont_) {
        log("Label: font not found: %s", fontFile.c_str());
    }
    refresh();
    return true;
}

bool Label::initWithBMFont(const std::string& fntFile, const std::string& text) {
    kind_ = Kind::BitmapFont;
    text_ = text;
    fontFile_ = fntFile;
    font_ = BitmapFont::load(fntFile);
    hasFont_ = font_ != nullptr;
    // Starting at the size the font was drawn at makes the layout scale 1 until setFontSize()
    // changes it.
    style_.fontSize = font_ ? font_->size() : 0;
    refresh();
    return true;
}

// Takes no text: the label has none to show until setString() supplies it.
bool Label::initWithCharMap(const std::string& pngFile, int itemWidth, int itemHeight,
                            int startChar) {
    kind_ = Kind::CharMap;
    fontFile_ = pngFile;
    if (itemWidth <= 0 || itemHeight <= 0 || startChar < 0) {
        log("Label: character map %s has a bad cell %d x %d from %d", pngFile.c_str(), itemWidth,
            itemHeight, startChar);
    } else if (auto texture = TextureCache::instance().addImage(pngFile)) {
        font_ = BitmapFont::fromCharMap(std::move(texture), itemWidth, itemHeight, startChar);
        if (!font_) {
            log("Label: character map %s is smaller than one %d x %d cell", pngFile.c_str(),
                itemWidth, itemHeight);
        }
    }
    hasFont_ = font_ != nullptr;
    style_.fontSize = font_ ? font_->size() : 0;
    refresh();
    return true;
}

void Label::setString(const std::string& text) {
    // Avoids rasterising or laying out again when a caller sets the same text repeatedly.
    if (text == text_) {
        return;
    }
    text_ = text;
    refresh();
}

void Label::setTextColor(Color4B color) {
    if (color == style_.color) {
        return;
    }
    style_.color = color;
    // A bitmap font is tinted when drawn; only a rasterised text must be made again.
    if (kind_ == Kind::TrueType) {
        refresh();
    } else {
        markDirty();
    }
}

void Label::enableOutline(Color4B color, int size) {
    size = std::max(size, 0);
    // With the outline off before and after, a different colour changes nothing visible, so it is
    // not worth a refresh.
    if (size == style_.outlineSize && (size == 0 || color == style_.outlineColor)) {
        return;
    }
    style_.outlineColor = color;
    style_.outlineSize = size;
    // The outline is part of the rasterised picture. The glyph layout and its drawing do not use
    // it, so the other kinds only store it.
    if (kind_ == Kind::TrueType) {
        refresh();
    }
}

void Label::setDimensions(float width, float height) {
    // Zero means no fixed extent: layoutGlyphs() then takes that side from the text. Negative
    // values are treated the same way.
    Size dimensions(std::max(width, 0.0f), std::max(height, 0.0f));
    if (dimensions == style_.dimensions) {
        return;
    }
    style_.dimensions = dimensions;
    refresh();
}

void Label::setAlignment(TextHAlignment hAlign, TextVAlignment vAlign) {
    if (hAlign == style_.hAlign && vAlign == style_.vAlign) {
        return;
    }
    style_.hAlign = hAlign;
    style_.vAlign = vAlign;
    refresh();
}

void Label::setFontSize(float size) {
    if (size <= 0 || size == style_.fontSize) {
        return;
    }
    style_.fontSize = size;
    refresh();
}

// Must follow any change to the text, the font or a style value that affects the picture or the
// layout, since draw() does not check for changes.
void Label::refresh() {
    if (kind_ == Kind::TrueType) {
        rasterise();
    } else {
        layoutGlyphs();
    }
    markDirty();
}

void Label::rasterise() {
    // The old picture goes first, so an early return below cannot leave the previous text on
    // screen.
    texture_.reset();
    Backend* backend = Director::instance().getBackend();
    if (!hasFont_ || text_.empty() || !backend) {
        setContentSize(style_.dimensions);
        return;
    }
    texture_ = backend->renderText(style_, text_);
    if (!texture_) {
        // Once per label: a text that cannot be rasterised would otherwise log every change.
        if (!loggedRenderFailure_) {
            loggedRenderFailure_ = true;
            log("Label: cannot rasterise a text with %s", fontFile_.c_str());
        }
        setContentSize(style_.dimensions);
        return;
    }
    setContentSize(texture_->size());
}

// Measures without the label's box, so its dimensions cannot influence the result. The backend's
// measurement comes first, then the size of a picture rendered just for this, and an estimate when
// there is no font, no backend or no picture.
Size Label::measureLine(const std::string& utf8) const {
    TextStyle line = style_;
    line.dimensions = Size();
    Backend* backend = Director::exists() ? Director::instance().getBackend() : nullptr;
    if (!hasFont_ || !backend) {
        return estimateTextSize(line, utf8);
    }
    if (auto size = backend->measureText(line, utf8)) {
        return *size;
    }
    auto texture = backend->renderText(line, utf8);
    return texture ? texture->size() : estimateTextSize(line, utf8);
}

// Places the glyphs line by line from the top left, then moves each line into the box according to
// the alignment. Lines break only at a newline; text wider than the box is not wrapped.
void Label::layoutGlyphs() {
    quads_.clear();
    if (!font_) {
        setContentSize(style_.dimensions);
        return;
    }
    // A font drawn at 24 and shown at 36 gives 1.5, which multiplies offsets, advances, kerning
    // and glyph sizes alike.
    const float scale = font_->size() > 0 ? style_.fontSize / font_->size() : 1.0f;
    const float lineHeight = font_->lineHeight() * scale;

    // Lines are laid out from the pen at (0, line top), y growing downwards, then placed.
    struct Line {
        // A line's quads run from here to the next line's firstQuad, or to the end of quads_ for
        // the last line. An empty line has an empty range.
        std::size_t firstQuad;
        float width;
    };
    std::vector<Line> lines;
    lines.push_back({0, 0});
    float pen = 0;
    char32_t previous = 0;
    std::u32string codePoints = utf8ToCodePoints(text_);
    for (char32_t cp : codePoints) {
        if (cp == U'\n') {
            lines.push_back({quads_.size(), 0});
            pen = 0;
            // Keeps the last character of one line from being kerned against the first of the
            // next.
            previous = 0;
            continue;
        }
        const BitmapGlyph* glyph = font_->glyph(cp);
        // A character the font lacks takes no room and leaves previous alone, so its neighbours
        // are kerned as if they stood side by side.
        if (!glyph) {
            continue;
        }
        pen += font_->kerning(previous, cp) * scale;
        previous = cp;
        // A glyph without a picture, such as a space, adds no quad but still advances the pen.
        if (glyph->source.size.width > 0 && glyph->source.size.height > 0) {
            quads_.push_back(
                {font_->page(glyph->page).get(), glyph->source,
                 Rect(pen + glyph->xOffset * scale, glyph->yOffset * scale,
                      glyph->source.size.width * scale, glyph->source.size.height * scale)});
            // A glyph may reach past its advance. With the pen at 10, offset 1, width 12 and
            // advance 11, the picture ends at 23 but the pen at 21, so the line is 23 wide.
            lines.back().width = std::max(lines.back().width, quads_.back().target.maxX());
        }
        pen += glyph->xAdvance * scale;
        lines.back().width = std::max(lines.back().width, pen);
    }
    float textWidth = 0;
    for (const Line& line : lines) {
        textWidth = std::max(textWidth, line.width);
    }
    // lines has at least one entry, so empty text needs its own case to get no height.
    float textHeight = codePoints.empty() ? 0 : lineHeight * static_cast<float>(lines.size());
    Size box(style_.dimensions.width > 0 ? style_.dimensions.width : textWidth,
             style_.dimensions.height > 0 ? style_.dimensions.height : textHeight);

    // The y of the first line's top, with y growing upwards. For a box 100 high and text 40 high
    // it is 100 at the top, 70 when centred and 40 at the bottom.
    float top = box.height;
    if (style_.vAlign == TextVAlignment::Center) {
        top = (box.height + textHeight) * 0.5f;
    } else if (style_.vAlign == TextVAlignment::Bottom) {
        top = textHeight;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::size_t end = i + 1 < lines.size() ? lines[i + 1].firstQuad : quads_.size();
        // Negative when the line is wider than the box: centred text then sticks out equally on
        // both sides, and right-aligned text sticks out on the left.
        float slack = box.width - lines[i].width;
        float dx = style_.hAlign == TextHAlignment::Center  ? slack * 0.5f
                   : style_.hAlign == TextHAlignment::Right ? slack
                                                            : 0;
        // With top 100 and a line height of 20, the second line starts at 80. A glyph 3 below that
        // and 12 high gets its lower edge at 80 - 3 - 12 = 65.
        float lineTop = top - lineHeight * static_cast<float>(i);
        for (std::size_t q = lines[i].firstQuad; q < end; ++q) {
            Rect& target = quads_[q].target;
            // From y-down within the line to y-up in the node.
            target.origin =
                Vec2(target.origin.x + dx, lineTop - target.origin.y - target.size.height);
        }
    }
    setContentSize(box);
}

void Label::draw(Renderer& renderer, const AffineTransform& toDesign, float opacity) {
    if (opacity <= 0) {
        return;
    }
    Color3B color = getColor();
    if (kind_ == Kind::TrueType) {
        if (!texture_) {
            return;
        }
        // At the picture's own size: a layout that resizes the node must not stretch text.
        Size size = texture_->size();
        // The style, text colour included, went to the backend when the text was rasterised, so
        // only the node's colour and opacity are applied here.
        renderer.drawTexture(
            *texture_, Rect(0, 0, size.width, size.height), size, toDesign,
            {color.r, color.g, color.b, static_cast<std::uint8_t>(opacity * 255.0f + 0.5f)}, false,
            false);
        return;
    }
    // Multiplies two channels on the 0 to 255 scale, rounding to nearest: 255 leaves the other
    // value unchanged, and 128 with 128 gives 64.
    auto mix = [](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>((a * b + 127) / 255);
    };
    Color4B tint{mix(color.r, style_.color.r), mix(color.g, style_.color.g),
                 mix(color.b, style_.color.b),
                 static_cast<std::uint8_t>(opacity * static_cast<float>(style_.color.a) + 0.5f)};
    for (const Quad& quad : quads_) {
        if (!quad.page) {
            continue;
        }
        // The quad is drawn from its own origin, so its position in the node is applied as a
        // translation before the node's transform.
        AffineTransform place;
        place.tx = quad.target.origin.x;
        place.ty = quad.target.origin.y;
        renderer.drawTexture(*quad.page, quad.source, quad.target.size, toDesign * place, tint,
                             false, false);
    }
}

}  // namespace engine
