/*
 * Gives JSON layouts to LayoutReader and inspects the widget tree that comes back, looking widgets
 * up by name. A full layout is built at two design sizes to check how fractions are resolved.
 * Input that cannot be used must give null, while a single bad property is skipped and the rest of
 * the tree still built. In both cases the fixture's captured log has to say what was wrong and in
 * which source.
 */
#include <string>

#include "UiTest.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"

using engine::LayoutReader;
using engine::Size;
using engine::Vec2;
using engine::Widget;

namespace {

// Mixes fixed values with fractions of the parent. "box" is half the size of the root and "corner"
// sits at [1, 1] inside it, so a fraction taken from the root instead of the direct parent would
// show.
const char* const kLayout = R"({
  "type": "Panel", "name": "root", "percentSize": [1, 1],
  "backgroundColor": [228, 242, 245], "backgroundOpacity": 200,
  "children": [
    {"type": "Button", "name": "start_button", "percentPosition": [0.5, 0.25],
     "normal": "start.png", "pressed": "start_down.png", "title": "go", "titleFontSize": 40,
     "titleColor": [0, 0, 0], "zOrder": 3, "tag": 12},
    {"type": "Text", "name": "title", "position": [100, 50], "anchor": [0, 0],
     "text": "UNIT1", "fontSize": 48, "textColor": [204, 0, 0], "size": [400, 100],
     "hAlign": "center", "vAlign": "center"},
    {"type": "Panel", "name": "box", "percentPosition": [0.5, 0.5], "percentSize": [0.5, 0.5],
     "anchor": [0.5, 0.5], "clipping": true, "visible": false,
     "children": [
       {"type": "ImageView", "name": "corner", "percentPosition": [1, 1], "image": "dot.png",
        "scale": 0.5, "opacity": 128},
       {"type": "CheckBox", "name": "remember", "background": "dot.png", "cross": "dot.png",
        "selected": true, "position": [10, 10]},
       {"type": "TextField", "name": "password", "size": [600, 80], "maxLength": 15,
        "placeholder": "请输入密码", "inputFlag": "password", "inputMode": "singleLine"}
     ]},
    {"type": "ListView", "name": "list", "size": [800, 400], "itemsMargin": 5,
     "children": [
       {"type": "Panel", "size": [0, 100]},
       {"type": "Panel", "size": [0, 100], "children": [
         {"type": "Button", "name": "row_button", "normal": "dot.png", "position": [50, 50]}]}
     ]},
    {"type": "PageView", "name": "pages", "percentSize": [1, 1], "touchEnabled": true,
     "children": [{"type": "Panel", "name": "page0"}, {"type": "Panel", "name": "page1"}]}
  ]})";

class LayoutReaderTest : public UiTest {
  protected:
    void SetUp() override {
        // The base class is set up first, because the helpers that write the files belong to it.
        UiTest::SetUp();
        writeResources();
    }
    void writeResources() {
        writePng("start.png", 300, 120);
        writePng("start_down.png", 300, 120);
        writePng("dot.png", 40, 40);
        write("Main.json", kLayout);
    }
};

TEST_F(LayoutReaderTest, BuildsTheTreeAndResolvesFractionsForEachDesignSize) {
    const Size sizes[] = {{2048, 1536}, {1920, 1080}};
    for (Size design : sizes) {
        SCOPED_TRACE(design.width);
        boot(static_cast<int>(design.width), static_cast<int>(design.height));
        // The files are written again after each boot, so the load does not depend on what was
        // there before it.
        writeResources();
        auto root = LayoutReader::load("Main.json");
        ASSERT_NE(root, nullptr);
        scene->addChild(root);
        // The root asks for [1, 1] and fills the whole design size.
        EXPECT_EQ(root->getContentSize(), design);

        auto* start = Widget::findWidgetAs<engine::Button>(root.get(), "start_button");
        ASSERT_NE(start, nullptr);
        // At 2048 × 1536 this is (1024, 384), at 1920 × 1080 it is (960, 270).
        EXPECT_EQ(start->getPosition(), Vec2(design.width * 0.5f, design.height * 0.25f));
        // The layout gives the button no size, so it takes that of its normal picture at both
        // design sizes.
        EXPECT_EQ(start->getContentSize(), Size(300, 120));
        EXPECT_EQ(start->getTitleText(), "go");
        EXPECT_EQ(start->getLocalZOrder(), 3);
        EXPECT_EQ(start->getTag(), 12);
        // The layout does not mention touch for this button; buttons accept it unless told
        // otherwise.
        EXPECT_TRUE(start->isTouchEnabled());

        auto* box = Widget::findWidgetAs<engine::Layout>(root.get(), "box");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getContentSize(), Size(design.width * 0.5f, design.height * 0.5f));
        EXPECT_FALSE(box->isVisible());
        EXPECT_TRUE(box->isClippingEnabled());
        auto* corner = Widget::findWidgetAs<engine::ImageView>(root.get(), "corner");
        ASSERT_NE(corner, nullptr);
        // The far corner of "box", measured inside it: (1024, 768) at 2048 × 1536. Measured
        // against the root it would be twice that.
        EXPECT_EQ(corner->getPosition(), Vec2(design.width * 0.5f, design.height * 0.5f));
        EXPECT_FLOAT_EQ(corner->getScale(), 0.5f);
        EXPECT_EQ(corner->getOpacity(), 128);

        auto* text = Widget::findWidgetAs<engine::Text>(root.get(), "title");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getString(), "UNIT1");
        // A size given in plain units stays the same whatever the design size.
        EXPECT_EQ(text->getContentSize(), Size(400, 100));
        EXPECT_EQ(text->getTextHorizontalAlignment(), engine::TextHAlignment::Center);
        // The layout names three colour parts; the missing fourth becomes 255, fully opaque.
        EXPECT_EQ(text->getTextColor(), (engine::Color4B{204, 0, 0, 255}));

        auto* remember = Widget::findWidgetAs<engine::CheckBox>(root.get(), "remember");
        ASSERT_NE(remember, nullptr);
        EXPECT_TRUE(remember->isSelected());
        auto* password = Widget::findWidgetAs<engine::EditBox>(root.get(), "password");
        ASSERT_NE(password, nullptr);
        EXPECT_EQ(password->getMaxLength(), 15);
        EXPECT_EQ(password->getInputFlag(), engine::EditBox::InputFlag::Password);
        EXPECT_EQ(password->getDisplayedText(), "请输入密码");

        auto* list = Widget::findWidgetAs<engine::ListView>(root.get(), "list");
        ASSERT_NE(list, nullptr);
        // Only the direct children become items. The button inside the second row is not one, but
        // is still found by a search below the list.
        EXPECT_EQ(list->getItems().size(), 2u);
        EXPECT_FLOAT_EQ(list->getItemsMargin(), 5);
        EXPECT_NE(Widget::findWidget(list, "row_button"), nullptr);

        auto* pages = Widget::findWidgetAs<engine::PageView>(root.get(), "pages");
        ASSERT_NE(pages, nullptr);
        ASSERT_EQ(pages->getPages().size(), 2u);
        EXPECT_EQ(pages->getPage(1)->getName(), "page1");
        // The page has no size in the layout and takes that of its page view, which here fills the
        // design size.
        EXPECT_EQ(pages->getPage(1)->getContentSize(), design);
        // A correct layout logs nothing. The message is evaluated only when the check fails, so
        // front() is not called on an empty list.
        EXPECT_TRUE(logs_.empty()) << logs_.front();
    }
}

TEST_F(LayoutReaderTest, BadFilesGiveNullAndALogLineNamingTheFile) {
    struct Case {
        const char* what;
        std::string text;
        const char* logPart;
    };
    // One bad child is enough to refuse the whole tree: the unknown type and the number in
    // "children" both sit below a valid panel. Text after a complete object is an error as well.
    const Case cases[] = {
        {"not JSON", "{\"type\": \"Panel\", ", "is not valid JSON"},
        {"trailing bytes", "{\"type\": \"Panel\"} x", "is not valid JSON"},
        {"empty", "", "is not valid JSON"},
        {"unknown type", R"({"type": "Panel", "children": [{"type": "Slider", "name": "s"}]})",
         "unknown widget type \"Slider\""},
        {"no type", R"({"name": "root"})", "needs a \"type\""},
        {"root not an object", "[1, 2]", "must be an object"},
        {"child not an object", R"({"type": "Panel", "children": [3]})", "must be an object"},
        {"too deep", std::string(200, '{'), "is not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, lines from the previous case could satisfy the checks, since every case
        // uses the same file name.
        logs_.clear();
        write("Bad.json", c.text);
        EXPECT_EQ(LayoutReader::load("Bad.json"), nullptr);
        EXPECT_TRUE(logged("Bad.json")) << (logs_.empty() ? "" : logs_.front());
        EXPECT_TRUE(logged(c.logPart)) << (logs_.empty() ? "" : logs_.front());
    }

    // Well-formed JSON, so only its depth can be at fault. Each panel adds an object and an array,
    // which makes 201 levels with the innermost panel.
    std::string deep;
    for (int i = 0; i < 100; ++i) {
        deep += R"({"type": "Panel", "children": [)";
    }
    deep += R"({"type": "Panel"})";
    for (int i = 0; i < 100; ++i) {
        deep += "]}";
    }
    logs_.clear();
    // No file is read here; the second argument is the name that the log lines use for the text.
    EXPECT_EQ(LayoutReader::loadFromString(deep, "Deep.json"), nullptr);
    EXPECT_TRUE(logged("Deep.json"));
    EXPECT_TRUE(logged("nested deeper"));

    logs_.clear();
    EXPECT_EQ(LayoutReader::load("Absent.json"), nullptr);
    EXPECT_TRUE(logged("Absent.json"));
}

TEST_F(LayoutReaderTest, BadPropertiesAndMissingPicturesAreLoggedAndSkipped) {
    // Each child has at least one fault, and all three must still be built.
    auto root = LayoutReader::loadFromString(R"({
      "type": "Panel", "name": "root", "size": [500, 500], "children": [
        {"type": "Button", "name": "b", "normal": "gone.png", "position": "middle",
         "scale": [1, 2, 3], "visible": "yes", "colour": [1, 2, 3]},
        {"type": "ImageView", "name": "i", "image": "gone2.png", "position": [7, 8]},
        {"type": "Text", "name": "t", "hAlign": "middle", "text": 5}
      ]})",
                                             "Odd.json");
    ASSERT_NE(root, nullptr);
    auto* button = Widget::findWidgetAs<engine::Button>(root.get(), "b");
    ASSERT_NE(button, nullptr);
    // Without its picture the button has nothing to take a size from. Its position and visibility
    // keep their defaults, because "middle" is no pair and "yes" is no boolean.
    EXPECT_EQ(button->getContentSize(), Size(0, 0));
    EXPECT_EQ(button->getPosition(), Vec2(0, 0));
    EXPECT_TRUE(button->isVisible());
    auto* image = Widget::findWidgetAs<engine::ImageView>(root.get(), "i");
    ASSERT_NE(image, nullptr);
    // A missing picture does not stop the other properties of the same widget from being applied.
    EXPECT_EQ(image->getPosition(), Vec2(7, 8));
    EXPECT_EQ(image->getTexture(), nullptr);
    for (const char* part :
         {"gone.png", "gone2.png", "\"position\" is not a pair", "\"scale\" is not a pair",
          "\"visible\" is not true or false", "unknown member \"colour\"",
          "\"hAlign\" has an unknown value \"middle\"", "\"text\" is not a text"}) {
        EXPECT_TRUE(logged(part)) << part;
    }
    // Lines logged elsewhere, such as those about a missing picture, need not name the layout; the
    // reader's own lines must.
    for (const auto& line : logs_) {
        if (line.find("LayoutReader") != std::string::npos) {
            EXPECT_NE(line.find("Odd.json"), std::string::npos) << line;
        }
    }
}

}  // namespace

namespace {

TEST_F(LayoutReaderTest, FractionsFollowTheParentTheTreeIsAddedTo) {
    // The last argument stands in for a parent while the tree has none: 2048 × 0.5 = 1024 and 1536
    // × 0.1 = 153.6.
    auto root = LayoutReader::loadFromString(R"({
      "type": "Panel", "percentSize": [1, 1], "children": [
        {"type": "Text", "name": "t", "percentSize": [0.5, 0.1], "percentPosition": [0.5, 0.5],
         "text": "x"}]})",
                                             "Mem.json", Size(2048, 1536));
    ASSERT_NE(root, nullptr);
    auto* text = Widget::findWidgetAs<engine::Text>(root.get(), "t");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getContentSize(), Size(1024, 153.6f));

    auto phone = engine::Layout::create();
    phone->setContentSize({1920, 1080});
    // Adding the tree to a parent resolves the fractions again, from the root downwards: the text
    // becomes 1920 × 0.5 = 960 wide and 1080 × 0.1 = 108 high, and moves to (960, 540).
    phone->addChild(root);
    scene->addChild(phone);
    EXPECT_EQ(root->getContentSize(), Size(1920, 1080));
    EXPECT_EQ(text->getContentSize(), Size(960, 108));
    // The area in which the text is laid out has to follow the new size too, or the text would
    // still be arranged for the old one.
    EXPECT_EQ(text->getTextAreaSize(), Size(960, 108));
    EXPECT_EQ(text->getPosition(), Vec2(960, 540));
}

}  // namespace
