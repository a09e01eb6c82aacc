/*
 * Checks text labels from three font sources: a TrueType file rasterised by the backend, a bitmap
 * font description with its page picture, and a picture cut into equal cells. TrueType tests count
 * how often the backend is asked for a new picture. The other two compare source rectangles and
 * placed bounds with values worked out from the font data. Fonts that cannot be loaded must still
 * yield a usable label that measures zero and draws nothing.
 */
#include "engine/gfx/Label.h"

#include "GfxTest.h"
#include "engine/gfx/Texture.h"

using engine::Color4B;
using engine::Label;
using engine::Rect;
using engine::Size;
using engine::TextHAlignment;
using engine::TextVAlignment;

namespace {

// The expected numbers of the bitmap font tests come from these rows, so a change here means
// working them out again. Character offsets count down from the top of the line, while the bounds
// in the tests count up from the bottom. The space has an advance but no picture.
const char* kFont = R"(info face="Test" size=20 bold=0 italic=0 charset="" unicode=1 padding=0,0,0,0
common lineHeight=24 base=18 scaleW=64 scaleH=64 pages=1 packed=0
page id=0 file="glyphs.png"
chars count=4
char id=65   x=0     y=0     width=10    height=16    xoffset=1     yoffset=2     xadvance=12    page=0  chnl=15
char id=66   x=10    y=0     width=8     height=14    xoffset=0     yoffset=4     xadvance=9     page=0  chnl=15
char id=32   x=0     y=0     width=0     height=0     xoffset=0     yoffset=0     xadvance=6     page=0  chnl=15
char id=20320 x=20   y=20    width=16    height=16    xoffset=0     yoffset=0     xadvance=16    page=0  chnl=15
kernings count=1
kerning first=65  second=66  amount=-2
)";

}  // namespace

class LabelTest : public GfxTest {
  protected:
    std::string fontPath() { return write("round.ttf", "not parsed by the headless backend"); }
};

// Follows one label through its changes and counts the renderings: one at creation, none for
// drawing, one for each setting that really differs.
TEST_F(LabelTest, TrueTypeTextIsRasterisedOncePerChangeAndSizedByItsPicture) {
    // The file has to exist before the label is created, and the style must then carry its
    // resolved full path rather than the short name.
    std::string font = fontPath();
    auto label = Label::createWithTTF("Hello", "round.ttf", 30);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(backend_->renderTextCalls, 1);
    EXPECT_EQ(backend_->lastStyle.fontFile, font);
    EXPECT_EQ(backend_->lastStyle.fontSize, 30);
    ASSERT_NE(label->getTextTexture(), nullptr);
    EXPECT_EQ(label->getContentSize(), label->getTextTexture()->size());
    EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));

    stage(label);
    for (int i = 0; i < 5; ++i) {
        frame(1.0f / 60);
    }
    EXPECT_EQ(backend_->renderTextCalls, 1);
    ASSERT_EQ(drawn().size(), 1u);
    EXPECT_EQ(drawn()[0].textureKey, "text:Hello");

    label->setString("Hello");
    EXPECT_EQ(backend_->renderTextCalls, 1);
    label->setString("Hello, world");
    EXPECT_EQ(backend_->renderTextCalls, 2);
    EXPECT_EQ(label->getString(), "Hello, world");
    EXPECT_EQ(label->getContentSize(), label->getTextTexture()->size());

    label->setTextColor(Color4B{255, 0, 0, 255});
    label->enableOutline(Color4B{0, 0, 0, 255}, 3);
    label->setDimensions(200, 100);
    label->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
    label->setFontSize(40);
    // Two renderings so far plus one for each of the five setters above: colour, outline,
    // dimensions, alignment and font size.
    EXPECT_EQ(backend_->renderTextCalls, 7);
    EXPECT_EQ(backend_->lastStyle.color, (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(backend_->lastStyle.outlineSize, 3);
    EXPECT_EQ(backend_->lastStyle.dimensions, Size(200, 100));
    EXPECT_EQ(backend_->lastStyle.hAlign, TextHAlignment::Center);
    EXPECT_EQ(backend_->lastStyle.fontSize, 40);
    EXPECT_EQ(label->getContentSize(), Size(200, 100));
    // The same settings again change nothing.
    label->setTextColor(Color4B{255, 0, 0, 255});
    label->enableOutline(Color4B{0, 0, 0, 255}, 3);
    // The width is already 200 from setDimensions, so this is no change either.
    label->setWidth(200);
    EXPECT_EQ(backend_->renderTextCalls, 7);
}

TEST_F(LabelTest, MissingFontGivesALabelThatShowsNothing) {
    // The lambdas capture nothing and so convert to plain function pointers, which lets one table
    // hold three different ways of creating a label.
    struct Case {
        const char* what;
        std::shared_ptr<Label> (*make)();
    } cases[] = {
        {"lost.ttf", [] { return Label::createWithTTF("hi", "lost.ttf", 20); }},
        {"lost.fnt", [] { return Label::createWithBMFont("lost.fnt", "hi"); }},
        {"lost.png", [] { return Label::createWithCharMap("lost.png", 10, 10, '0'); }},
    };
    for (const Case& c : cases) {
        logs_.clear();
        auto label = c.make();
        ASSERT_NE(label, nullptr) << c.what;
        EXPECT_FALSE(label->hasFont());
        EXPECT_TRUE(logged(c.what)) << c.what;
        // Text is still stored without a font, so getString answers as usual while the size stays
        // zero.
        label->setString("still nothing");
        EXPECT_EQ(label->getString(), "still nothing");
        EXPECT_EQ(label->getContentSize(), Size(0, 0));
        stage(label);
        EXPECT_TRUE(drawn().empty()) << c.what;
    }
    EXPECT_EQ(backend_->renderTextCalls, 0);
}

TEST_F(LabelTest, BitmapFontPlacesGlyphQuadsWithOffsetsAndKerning) {
    std::string page = writePng("glyphs.png", 64, 64);
    write("score.fnt", kFont);
    auto label = Label::createWithBMFont("score.fnt", "AB");
    ASSERT_TRUE(label->hasFont());
    EXPECT_EQ(label->getFontSize(), 20);
    // A advances 12, the kerning pair takes back 2 and B advances 9, giving 19. The height is one
    // line of 24.
    EXPECT_EQ(label->getContentSize(), Size(19, 24));
    // With the anchor in the corner and the position at the origin, the recorded bounds equal the
    // glyph places inside the label.
    label->setAnchorPoint({0, 0});
    label->setTextColor(Color4B{255, 255, 255, 128});
    stage(label);

    ASSERT_EQ(drawn().size(), 2u);
    EXPECT_EQ(drawn()[0].textureKey, page);
    EXPECT_EQ(drawn()[0].source, Rect(0, 0, 10, 16));
    // x is the xoffset of 1. y is 24 - 2 - 16 = 6, the line height less yoffset and glyph height.
    EXPECT_EQ(drawn()[0].bounds, Rect(1, 6, 10, 16));
    EXPECT_EQ(drawn()[1].source, Rect(10, 0, 8, 14));
    // The pen stands at 12 - 2 = 10 after A and the kerning, and y is 24 - 4 - 14 = 6.
    EXPECT_EQ(drawn()[1].bounds, Rect(10, 6, 8, 14));
    EXPECT_EQ(drawn()[1].tint.a, 128);

    // Lines stack downwards and align in the widest; unknown characters are skipped.
    label->setString("A\nZB");
    label->setAlignment(TextHAlignment::Right, TextVAlignment::Top);
    // The first line is 12 wide and the second only 9, since Z is not in the font. Two lines of 24
    // make 48.
    EXPECT_EQ(label->getContentSize(), Size(12, 48));
    frame(0);
    ASSERT_EQ(drawn().size(), 2u);
    // The first line is the upper one: 48 - 2 - 16 = 30.
    EXPECT_EQ(drawn()[0].bounds, Rect(1, 30, 10, 16));
    // Right alignment shifts the narrower line by 12 - 9 = 3.
    EXPECT_EQ(drawn()[1].bounds, Rect(3, 6, 8, 14));

    // This character is code point 20320 in the font, so the three UTF-8 bytes must be decoded
    // into a single glyph.
    label->setString("你");
    frame(0);
    ASSERT_EQ(drawn().size(), 1u);
    EXPECT_EQ(drawn()[0].source, Rect(20, 20, 16, 16));

    // Scaled from the size the font was drawn at.
    label->setString("A");
    label->setFontSize(40);
    // Size 40 over the drawn size of 20 doubles the advance of 12 and the line height of 24.
    EXPECT_EQ(label->getContentSize(), Size(24, 48));
}

TEST_F(LabelTest, BrokenBitmapFontFilesAreRefusedWithALogLine) {
    // The page picture is present, so in each case the refusal comes from the description file and
    // not from a missing picture.
    writePng("glyphs.png", 64, 64);
    std::string noPage = kFont;
    noPage.replace(noPage.find("glyphs.png"), 10, "gone.png");
    struct Case {
        const char* file;
        std::string text;
    } cases[] = {
        {"garbage.fnt", "\x01\x02 not a font at all"},
        {"binary.fnt", std::string("BMF\x03\x01\x00\x00", 8)},
        {"nopage.fnt", noPage},
        {"nochars.fnt", "common lineHeight=24 base=18 pages=1\npage id=0 file=\"glyphs.png\"\n"},
    };
    for (const Case& c : cases) {
        write(c.file, c.text);
        logs_.clear();
        auto label = Label::createWithBMFont(c.file, "AB");
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(label->hasFont()) << c.file;
        EXPECT_TRUE(logged(c.file)) << c.file;
        EXPECT_EQ(label->getContentSize(), Size(0, 0));
    }
}

TEST_F(LabelTest, CharacterMapCutsItsPictureIntoCells) {
    std::string path = writePng("digits.png", 40, 40);
    // A 40 by 40 picture with cells of 10 by 20 has four columns and two rows, holding the
    // characters 0 to 7.
    auto label = Label::createWithCharMap("digits.png", 10, 20, '0');
    ASSERT_TRUE(label->hasFont());
    label->setAnchorPoint({0, 0});
    label->setString("0159");
    // '9' lies beyond the eight cells of the picture.
    EXPECT_EQ(label->getContentSize(), Size(30, 20));
    stage(label);
    ASSERT_EQ(drawn().size(), 3u);
    EXPECT_EQ(drawn()[0].textureKey, path);
    EXPECT_EQ(drawn()[0].source, Rect(0, 0, 10, 20));
    EXPECT_EQ(drawn()[1].source, Rect(10, 0, 10, 20));
    // 5 is the sixth cell: 5 = 1 * 4 + 1, so second row and second column, at x 10 and y 20.
    EXPECT_EQ(drawn()[2].source, Rect(10, 20, 10, 20));
    EXPECT_EQ(drawn()[2].bounds, Rect(20, 0, 10, 20));

    logs_.clear();
    // A cell of zero width cannot divide the picture, so the label gets no font and the log names
    // the file.
    auto bad = Label::createWithCharMap("digits.png", 0, 20, '0');
    EXPECT_FALSE(bad->hasFont());
    EXPECT_TRUE(logged("digits.png"));
}
