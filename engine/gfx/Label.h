#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/gfx/TextStyle.h"

namespace engine {

class BitmapFont;
class Texture;

// A text. TrueType labels are rasterised by the backend once per change of text or style,
// never per frame, and are as large as the picture the backend made. Bitmap-font and
// character-map labels place glyph quads from their font's pages. A label whose font is
// missing shows nothing.
class Label : public Node {
  public:
    enum class Kind { TrueType, BitmapFont, CharMap };

    Label();

    static std::shared_ptr<Label> createWithTTF(const std::string& text,
                                                const std::string& fontFile, float fontSize,
                                                Size dimensions = {},
                                                TextHAlignment hAlign = TextHAlignment::Left,
                                                TextVAlignment vAlign = TextVAlignment::Top);
    static std::shared_ptr<Label> createWithBMFont(const std::string& fntFile,
                                                   const std::string& text);
    static std::shared_ptr<Label> createWithCharMap(const std::string& pngFile, int itemWidth,
                                                    int itemHeight, int startChar);

    bool init() override { return true; }
    bool initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                     Size dimensions, TextHAlignment hAlign, TextVAlignment vAlign);
    bool initWithBMFont(const std::string& fntFile, const std::string& text);
    bool initWithCharMap(const std::string& pngFile, int itemWidth, int itemHeight, int startChar);

    Kind getKind() const { return kind_; }
    // False when the font (or character map picture) could not be loaded.
    bool hasFont() const { return hasFont_; }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // TrueType: the colour the text is rasterised in. Bitmap fonts: a tint.
    void setTextColor(Color4B color);
    Color4B getTextColor() const { return style_.color; }
    // TrueType only.
    void enableOutline(Color4B color, int size);
    void disableOutline() { enableOutline(style_.outlineColor, 0); }
    // 0 × 0: as large as the text; a width wraps TrueType text at it; both: the box the
    // text is aligned in.
    void setDimensions(float width, float height);
    void setWidth(float width) { setDimensions(width, style_.dimensions.height); }
    Size getDimensions() const { return style_.dimensions; }
    void setAlignment(TextHAlignment hAlign, TextVAlignment vAlign);
    void setAlignment(TextHAlignment hAlign) { setAlignment(hAlign, style_.vAlign); }
    TextHAlignment getHorizontalAlignment() const { return style_.hAlign; }
    TextVAlignment getVerticalAlignment() const { return style_.vAlign; }
    // Bitmap fonts are scaled from the size they were drawn at.
    float getFontSize() const { return style_.fontSize; }
    void setFontSize(float size);
    const std::string& getFontFile() const { return fontFile_; }
    // The size one line of `utf8` would have in this label's font and size (TrueType; the
    // font-free estimate where no font or backend is there).
    Size measureLine(const std::string& utf8) const;
    // The picture of a TrueType label (null while nothing is shown).
    const std::shared_ptr<Texture>& getTextTexture() const { return texture_; }

    void draw(Renderer& renderer, const AffineTransform& toDesign, float opacity) override;

  private:
    struct Quad {
        const Texture* page;
        Rect source;
        Rect target;
    };

    void refresh();
    void rasterise();
    void layoutGlyphs();

    Kind kind_ = Kind::TrueType;
    bool hasFont_ = false;
    bool loggedRenderFailure_ = false;
    std::string text_;
    std::string fontFile_;
    TextStyle style_;
    std::shared_ptr<Texture> texture_;
    std::shared_ptr<const BitmapFont> font_;
    std::vector<Quad> quads_;
};

}  // namespace engine
