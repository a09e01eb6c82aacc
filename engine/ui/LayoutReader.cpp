/*
 * Builds a tree of widgets from a JSON layout. The load functions find, read and parse the text,
 * then one Builder walks the values recursively. Each widget is made from its type and gets its
 * type's own members, its size, the common members and last its children, whose percentages refer
 * to the size set before. A bad optional member is logged and skipped, while a missing or unknown
 * type, a widget that is not an object or too deep a nesting gives up the whole layout. The path
 * of the widget being read is shared state that the log lines depend on.
 */
#include "engine/ui/LayoutReader.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/json/JsonReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextBMFont.h"

namespace engine {
namespace {

using Value = rapidjson::Value;

// Deeper trees are refused rather than risk the stack on a hostile file.
constexpr int kMaxDepth = 64;

// What the builder switches on once the type's name is resolved. A new value needs a name in
// kTypes and a case in knownMember, make and applyType.
enum class Kind {
    Widget,
    Panel,
    Button,
    Text,
    TextBMFont,
    TextAtlas,
    ImageView,
    CheckBox,
    EditBox,
    ListView,
    PageView
};

struct TypeEntry {
    std::string_view name;
    Kind kind;
};

// Several names may lead to one kind: "Label" makes a Text and "TextField" an EditBox. Names are
// compared exactly, case included, and the array's length follows from its entries.
constexpr std::array kTypes{
    TypeEntry{"Widget", Kind::Widget},       TypeEntry{"Node", Kind::Widget},
    TypeEntry{"Panel", Kind::Panel},         TypeEntry{"Layout", Kind::Panel},
    TypeEntry{"Button", Kind::Button},       TypeEntry{"Text", Kind::Text},
    TypeEntry{"Label", Kind::Text},          TypeEntry{"TextBMFont", Kind::TextBMFont},
    TypeEntry{"TextAtlas", Kind::TextAtlas}, TypeEntry{"ImageView", Kind::ImageView},
    TypeEntry{"CheckBox", Kind::CheckBox},   TypeEntry{"EditBox", Kind::EditBox},
    TypeEntry{"TextField", Kind::EditBox},   TypeEntry{"ListView", Kind::ListView},
    TypeEntry{"PageView", Kind::PageView},
};

// Serves the warning about unknown members and nothing else. A member that is read somewhere but
// not listed here or in knownMember would take effect and still be logged as ignored.
constexpr std::string_view kCommonMembers[] = {
    "type",    "name",           "tag",     "position", "percentPosition",
    "size",    "percentSize",    "anchor",  "scale",    "rotation",
    "visible", "zOrder",         "opacity", "color",    "touchEnabled",
    "enabled", "swallowTouches", "flipX",   "flipY",    "children"};
// Kept apart from the common members because list and page views accept them as well as panels.
constexpr std::string_view kPanelMembers[] = {"backgroundColor", "backgroundOpacity",
                                              "backgroundImage", "backgroundScale9", "clipping"};

bool contains(std::initializer_list<std::string_view> list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The members a type knows beyond the common ones.
bool knownMember(Kind kind, std::string_view name) {
    if (std::find(std::begin(kCommonMembers), std::end(kCommonMembers), name) !=
        std::end(kCommonMembers)) {
        return true;
    }
    // Matches applyType, which sends these three kinds through applyPanel.
    bool panelLike = kind == Kind::Panel || kind == Kind::ListView || kind == Kind::PageView;
    if (panelLike && std::find(std::begin(kPanelMembers), std::end(kPanelMembers), name) !=
                         std::end(kPanelMembers)) {
        return true;
    }
    switch (kind) {
        case Kind::Widget:
        case Kind::Panel:
        case Kind::PageView:
            return false;
        case Kind::Button:
            return contains({"normal", "pressed", "disabled", "title", "titleFont", "titleFontSize",
                             "titleColor"},
                            name);
        case Kind::Text:
            return contains(
                {"text", "font", "fontSize", "textColor", "hAlign", "vAlign", "outline"}, name);
        case Kind::TextBMFont:
            return contains({"text", "font"}, name);
        case Kind::TextAtlas:
            return contains({"text", "charMap", "itemWidth", "itemHeight", "startChar"}, name);
        case Kind::ImageView:
            return contains({"image"}, name);
        case Kind::CheckBox:
            return contains({"background", "backgroundSelected", "cross", "backgroundDisabled",
                             "crossDisabled", "selected"},
                            name);
        case Kind::EditBox:
            return contains({"text", "placeholder", "placeholderColor", "font", "fontSize",
                             "textColor", "maxLength", "inputFlag", "inputMode", "background"},
                            name);
        case Kind::ListView:
            return contains({"direction", "gravity", "itemsMargin"}, name);
    }
    // Reached only if kind holds a value outside the enumeration, since each case above returns.
    return false;
}

// Clamps before converting, because a double outside the target's range has no defined conversion
// to a byte. Adding a half rounds to the nearest: 127.5 gives 128, 300 gives 255 and -4 gives 0.
// The top value stays in range, as 255.5 is cut to 255.
std::uint8_t toByte(double v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0) + 0.5);
}

// One load: the file's name for log lines and the reading of typed members.
class Builder {
  public:
    // Keeps a reference to the name, not a copy, so the string must outlive the builder. In
    // loadFromString it is the caller's argument, which does.
    explicit Builder(const std::string& file) : file_(file) {}

    // placedByParent: an item or page, whose position its list or page view sets.
    std::shared_ptr<Widget> build(const Value& v, Size parentSize, int depth,
                                  const std::string& path, bool placedByParent);

  private:
    void warn(const std::string& where, const std::string& what) const {
        log("LayoutReader: %s: %s: %s", file_.c_str(), where.c_str(), what.c_str());
    }

    // Each reader returns false when the member is absent; a member of the wrong type is
    // logged and counts as absent.
    bool number(const Value& v, const char* key, double& out) const;
    bool integer(const Value& v, const char* key, int& out) const;
    bool boolean(const Value& v, const char* key, bool& out) const;
    bool string(const Value& v, const char* key, std::string& out) const;
    bool pair(const Value& v, const char* key, Vec2& out) const;
    bool color(const Value& v, const char* key, Color4B& out) const;
    bool scale(const Value& v, Vec2& out) const;

    template <class T>
    bool choice(const Value& v, const char* key,
                std::initializer_list<std::pair<std::string_view, T>> options, T& out) const;

    // Reports a failed load of a named picture. An empty name asks for no picture, and a loader
    // such as ImageView::loadTexture returns false for it, so that case must not be logged.
    void picture(bool loaded, const std::string& file) const {
        if (!loaded && !file.empty()) {
            warn(where_, "picture " + file + " not found");
        }
    }

    std::shared_ptr<Widget> make(Kind kind);
    void applyPanel(const Value& v, Layout& panel);
    void applyType(const Value& v, Kind kind, Widget& widget);
    void applySize(const Value& v, Kind kind, Widget& widget, Size parentSize);
    void applyCommon(const Value& v, Widget& widget, Size parentSize, bool placedByParent);
    bool buildChildren(const Value& v, Kind kind, Widget& widget, int depth,
                       const std::string& path);

    const std::string& file_;
    // Path of the widget being read, such as "root/children[2]", with its name added once known.
    // The readers take it from here instead of a parameter, so build must keep it up to date
    // across the recursion.
    std::string where_;
};

// The value must be an object, as FindMember requires; build checks that before it calls a reader.
// On failure out is left untouched, so callers can preset a default and ignore the result. The
// other readers keep the same rule.
bool Builder::number(const Value& v, const char* key, double& out) const {
    auto it = v.FindMember(key);
    if (it == v.MemberEnd()) {
        return false;
    }
    if (!it->value.IsNumber()) {
        warn(where_, std::string("\"") + key + "\" is not a number");
        return false;
    }
    out = it->value.GetDouble();
    return true;
}

bool Builder::integer(const Value& v, const char* key, int& out) const {
    // Goes through number, so a fraction is accepted and cut towards zero: 2.9 gives 2 and -2.9
    // gives -2.
    double d = 0;
    if (!number(v, key, d)) {
        return false;
    }
    // Both bounds are exact in a double, so a huge value such as 1e12 ends at 2147483647 instead
    // of overflowing the conversion.
    out = static_cast<int>(std::clamp(d, -2147483648.0, 2147483647.0));
    return true;
}

bool Builder::boolean(const Value& v, const char* key, bool& out) const {
    auto it = v.FindMember(key);
    if (it == v.MemberEnd()) {
        return false;
    }
    if (!it->value.IsBool()) {
        warn(where_, std::string("\"") + key + "\" is not true or false");
        return false;
    }
    out = it->value.GetBool();
    return true;
}

bool Builder::string(const Value& v, const char* key, std::string& out) const {
    auto it = v.FindMember(key);
    if (it == v.MemberEnd()) {
        return false;
    }
    if (!it->value.IsString()) {
        warn(where_, std::string("\"") + key + "\" is not a text");
        return false;
    }
    // Copies by length, since a JSON text may hold a zero character that would end a plain C
    // string early. The copy also stays valid after the document is gone.
    out.assign(it->value.GetString(), it->value.GetStringLength());
    return true;
}

bool Builder::pair(const Value& v, const char* key, Vec2& out) const {
    auto it = v.FindMember(key);
    if (it == v.MemberEnd()) {
        return false;
    }
    const Value& a = it->value;
    // The array test has to come first: Size and the index operator are valid on arrays alone.
    if (!a.IsArray() || a.Size() != 2 || !a[0].IsNumber() || !a[1].IsNumber()) {
        warn(where_, std::string("\"") + key + "\" is not a pair of numbers");
        return false;
    }
    out = Vec2(static_cast<float>(a[0].GetDouble()), static_cast<float>(a[1].GetDouble()));
    return true;
}

bool Builder::color(const Value& v, const char* key, Color4B& out) const {
    auto it = v.FindMember(key);
    if (it == v.MemberEnd()) {
        return false;
    }
    const Value& a = it->value;
    bool ok = a.IsArray() && (a.Size() == 3 || a.Size() == 4);
    // The loop tests ok first, so Size is not called on a value that is no array, and it stops at
    // the first component that is not a number.
    for (rapidjson::SizeType i = 0; ok && i < a.Size(); ++i) {
        ok = a[i].IsNumber();
    }
    if (!ok) {
        warn(where_, std::string("\"") + key + "\" is not a colour [r, g, b] or [r, g, b, a]");
        return false;
    }
    // Without a fourth component the colour is opaque: [255, 128, 0] gets alpha 255. Components
    // out of range are clamped by toByte rather than refused.
    out = Color4B{toByte(a[0].GetDouble()), toByte(a[1].GetDouble()), toByte(a[2].GetDouble()),
                  a.Size() == 4 ? toByte(a[3].GetDouble()) : std::uint8_t{255}};
    return true;
}

bool Builder::scale(const Value& v, Vec2& out) const {
    auto it = v.FindMember("scale");
    if (it == v.MemberEnd()) {
        return false;
    }
    // One number scales both axes alike: 2 becomes (2, 2). Anything else goes to pair, which looks
    // the member up again and logs it if it is not two numbers.
    if (it->value.IsNumber()) {
        float s = static_cast<float>(it->value.GetDouble());
        out = Vec2(s, s);
        return true;
    }
    return pair(v, "scale", out);
}

// Maps a text member to one of the given values by exact match. An unknown text is logged and
// counts as absent, leaving out as it was, so the callers skip their setter and the widget keeps
// its own default.
template <class T>
bool Builder::choice(const Value& v, const char* key,
                     std::initializer_list<std::pair<std::string_view, T>> options, T& out) const {
    std::string text;
    if (!string(v, key, text)) {
        return false;
    }
    for (const auto& [name, value] : options) {
        if (name == text) {
            out = value;
            return true;
        }
    }
    warn(where_, std::string("\"") + key + "\" has an unknown value \"" + text + "\"");
    return false;
}

// Makes a bare widget of the kind; pictures, texts and sizes come afterwards from applyType and
// applySize. The kind returned here must agree with the casts in applyType.
std::shared_ptr<Widget> Builder::make(Kind kind) {
    switch (kind) {
        case Kind::Widget:
            return Widget::create();
        case Kind::Panel:
            return Layout::create();
        case Kind::Button:
            return Button::create();
        case Kind::Text:
            return Text::create();
        case Kind::TextBMFont:
            return TextBMFont::create();
        case Kind::TextAtlas:
            return TextAtlas::create();
        case Kind::ImageView:
            return ImageView::create();
        case Kind::CheckBox:
            return CheckBox::create();
        case Kind::EditBox:
            // Created with a default Size; a "size" or "percentSize" member sets the real one
            // later in applySize.
            return EditBox::create(Size());
        case Kind::ListView:
            return ListView::create();
        case Kind::PageView:
            return PageView::create();
    }
    return nullptr;
}

// Also used for list and page views, which are Layouts too, so a member added here becomes
// available to all three kinds.
void Builder::applyPanel(const Value& v, Layout& panel) {
    Color4B c;
    if (color(v, "backgroundColor", c)) {
        panel.setBackgroundColor(Color3B{c.r, c.g, c.b}, c.a);
    }
    double opacity = 0;
    // Read after the colour, so it wins over the colour's alpha: [0, 0, 0, 128] with a
    // backgroundOpacity of 64 ends at 64. The other way round, setBackgroundColor would overwrite
    // it, with 255 for a three-part colour.
    if (number(v, "backgroundOpacity", opacity)) {
        panel.setBackgroundColorOpacity(toByte(opacity));
    }
    bool flag = false;
    if (boolean(v, "backgroundScale9", flag)) {
        panel.setBackgroundImageScale9Enabled(flag);
    }
    std::string image;
    if (string(v, "backgroundImage", image)) {
        picture(panel.setBackgroundImage(image), image);
    }
    if (boolean(v, "clipping", flag)) {
        panel.setClippingEnabled(flag);
    }
}

// Applies the members that belong to one kind. The static casts rely on build passing the same
// kind to make and to this method. The locals below are scratch space shared by the cases, mostly
// used after a reader has returned true.
void Builder::applyType(const Value& v, Kind kind, Widget& widget) {
    std::string s;
    std::string s2;
    std::string s3;
    double d = 0;
    int n = 0;
    bool flag = false;
    Color4B c;
    switch (kind) {
        case Kind::Widget:
            return;
        case Kind::Panel:
        case Kind::PageView:
            applyPanel(v, static_cast<Layout&>(widget));
            return;
        case Kind::ListView: {
            auto& list = static_cast<ListView&>(widget);
            applyPanel(v, list);
            // The starting value merely gives choice something to write to; it does not reach the
            // list unless the member was found and known.
            ListView::Direction direction = ListView::Direction::Vertical;
            if (choice<ListView::Direction>(v, "direction",
                                            {{"vertical", ListView::Direction::Vertical},
                                             {"horizontal", ListView::Direction::Horizontal}},
                                            direction)) {
                list.setDirection(direction);
            }
            ListView::Gravity gravity = ListView::Gravity::Left;
            if (choice<ListView::Gravity>(
                    v, "gravity",
                    {{"left", ListView::Gravity::Left},
                     {"right", ListView::Gravity::Right},
                     {"centerHorizontal", ListView::Gravity::CenterHorizontal},
                     {"top", ListView::Gravity::Top},
                     {"bottom", ListView::Gravity::Bottom},
                     {"centerVertical", ListView::Gravity::CenterVertical}},
                    gravity)) {
                list.setGravity(gravity);
            }
            if (number(v, "itemsMargin", d)) {
                list.setItemsMargin(static_cast<float>(d));
            }
            return;
        }
        case Kind::Button: {
            auto& button = static_cast<Button&>(widget);
            if (string(v, "normal", s)) {
                picture(button.loadTextureNormal(s), s);
            }
            if (string(v, "pressed", s)) {
                picture(button.loadTexturePressed(s), s);
            }
            if (string(v, "disabled", s)) {
                picture(button.loadTextureDisabled(s), s);
            }
            if (string(v, "titleFont", s)) {
                button.setTitleFontName(s);
            }
            if (number(v, "titleFontSize", d)) {
                button.setTitleFontSize(static_cast<float>(d));
            }
            // The title takes three components, so a fourth one is accepted by the reader and
            // dropped here.
            if (color(v, "titleColor", c)) {
                button.setTitleColor(Color3B{c.r, c.g, c.b});
            }
            if (string(v, "title", s)) {
                button.setTitleText(s);
            }
            return;
        }
        case Kind::Text: {
            auto& text = static_cast<Text&>(widget);
            if (string(v, "font", s)) {
                text.setFontName(s);
            }
            if (number(v, "fontSize", d)) {
                text.setFontSize(static_cast<float>(d));
            }
            if (color(v, "textColor", c)) {
                text.setTextColor(c);
            }
            TextHAlignment h = TextHAlignment::Left;
            if (choice<TextHAlignment>(v, "hAlign",
                                       {{"left", TextHAlignment::Left},
                                        {"center", TextHAlignment::Center},
                                        {"right", TextHAlignment::Right}},
                                       h)) {
                text.setTextHorizontalAlignment(h);
            }
            TextVAlignment va = TextVAlignment::Top;
            if (choice<TextVAlignment>(v, "vAlign",
                                       {{"top", TextVAlignment::Top},
                                        {"center", TextVAlignment::Center},
                                        {"bottom", TextVAlignment::Bottom}},
                                       va)) {
                text.setTextVerticalAlignment(va);
            }
            // The nested object is read with the same readers, so their messages carry this
            // widget's path. A "size" is needed for an outline, while the colour falls back to
            // opaque black.
            if (auto it = v.FindMember("outline"); it != v.MemberEnd()) {
                Color4B outline{0, 0, 0, 255};
                int size = 0;
                if (!it->value.IsObject()) {
                    warn(where_, "\"outline\" is not an object {\"color\", \"size\"}");
                } else if (integer(it->value, "size", size)) {
                    color(it->value, "color", outline);
                    text.enableOutline(outline, size);
                }
            }
            if (string(v, "text", s)) {
                text.setString(s);
            }
            return;
        }
        case Kind::TextBMFont: {
            auto& text = static_cast<TextBMFont&>(widget);
            if (string(v, "text", s)) {
                text.setString(s);
            }
            // The font is tried only when the member is present; a failed load is logged and the
            // widget stays in the tree.
            if (string(v, "font", s2) && !text.setFntFile(s2)) {
                warn(where_, "bitmap font " + s2 + " not loaded");
            }
            return;
        }
        case Kind::TextAtlas: {
            auto& atlas = static_cast<TextAtlas&>(widget);
            // setProperty takes everything in one call, so the parts are gathered first and absent
            // ones stay empty or zero. They reach the widget only together with a "charMap".
            int w = 0;
            int h = 0;
            string(v, "text", s);
            string(v, "startChar", s3);
            integer(v, "itemWidth", w);
            integer(v, "itemHeight", h);
            if (string(v, "charMap", s2) && !atlas.setProperty(s, s2, w, h, s3)) {
                warn(where_, "character map " + s2 + " not loaded");
            }
            return;
        }
        case Kind::ImageView: {
            auto& image = static_cast<ImageView&>(widget);
            if (string(v, "image", s)) {
                picture(image.loadTexture(s), s);
            }
            return;
        }
        case Kind::CheckBox: {
            auto& box = static_cast<CheckBox&>(widget);
            if (string(v, "background", s)) {
                picture(box.loadTextureBackground(s), s);
            }
            if (string(v, "backgroundSelected", s)) {
                picture(box.loadTextureBackgroundSelected(s), s);
            }
            if (string(v, "cross", s)) {
                picture(box.loadTextureFrontCross(s), s);
            }
            if (string(v, "backgroundDisabled", s)) {
                picture(box.loadTextureBackgroundDisabled(s), s);
            }
            if (string(v, "crossDisabled", s)) {
                picture(box.loadTextureFrontCrossDisabled(s), s);
            }
            if (boolean(v, "selected", flag)) {
                box.setSelected(flag);
            }
            return;
        }
        case Kind::EditBox: {
            auto& box = static_cast<EditBox&>(widget);
            // Tests whether either member is present. As || skips the second reader once the font
            // is found, both are read again inside.
            if (string(v, "font", s) || number(v, "fontSize", d)) {
                string(v, "font", s);
                // setFont takes name and size together, so a layout that gives the font alone
                // keeps the box's current size. This also overwrites whatever the condition left
                // in d.
                d = box.getFontSize();
                number(v, "fontSize", d);
                box.setFont(s, static_cast<float>(d));
                box.setPlaceholderFont(s, static_cast<float>(d));
            }
            if (color(v, "textColor", c)) {
                box.setFontColor(c);
            }
            if (color(v, "placeholderColor", c)) {
                box.setPlaceholderFontColor(c);
            }
            if (string(v, "placeholder", s)) {
                box.setPlaceHolder(s);
            }
            // Length limit, input flag and input mode are set ahead of the text, so the box
            // already has them when setText runs.
            if (integer(v, "maxLength", n)) {
                box.setMaxLength(n);
            }
            EditBox::InputFlag inputFlag = EditBox::InputFlag::Plain;
            if (choice<EditBox::InputFlag>(v, "inputFlag",
                                           {{"plain", EditBox::InputFlag::Plain},
                                            {"password", EditBox::InputFlag::Password}},
                                           inputFlag)) {
                box.setInputFlag(inputFlag);
            }
            EditBox::InputMode mode = EditBox::InputMode::SingleLine;
            if (choice<EditBox::InputMode>(v, "inputMode",
                                           {{"any", EditBox::InputMode::Any},
                                            {"singleLine", EditBox::InputMode::SingleLine},
                                            {"phoneNumber", EditBox::InputMode::PhoneNumber},
                                            {"numeric", EditBox::InputMode::Numeric}},
                                           mode)) {
                box.setInputMode(mode);
            }
            if (string(v, "text", s)) {
                box.setText(s);
            }
            return;
        }
    }
}

// Sets the size from "size" or "percentSize"; with neither, the widget keeps the size it has. When
// both are given the percentage wins. Percentages are fractions of the parent: [0.5, 0.25] in a
// parent of 960 by 640 gives 480 by 160.
void Builder::applySize(const Value& v, Kind kind, Widget& widget, Size parentSize) {
    Vec2 size;
    Vec2 percent;
    bool hasSize = pair(v, "size", size);
    bool hasPercent = pair(v, "percentSize", percent);
    if (!hasSize && !hasPercent) {
        return;
    }
    Size absolute = hasPercent ? Size(parentSize.width * percent.x, parentSize.height * percent.y)
                               : Size(size.x, size.y);
    // A negative width or height becomes zero instead of reaching the widget.
    absolute = Size(std::max(absolute.width, 0.0f), std::max(absolute.height, 0.0f));
    if (kind == Kind::Text) {
        // A text's size is the box it is wrapped and aligned in.
        static_cast<Text&>(widget).setTextAreaSize(absolute);
        if (hasPercent) {
            widget.setSizePercent(percent);
            widget.applyParentSize(parentSize);
        }
        // Leaves before the content-adapt switch below, which is meant for widgets that take the
        // size as their own.
        return;
    }
    // A picture widget given a size stretches its picture to it.
    widget.ignoreContentAdaptWithSize(false);
    // The fraction is applied against the parent at once and not left for later, because
    // buildChildren reads this widget's content size right after.
    if (hasPercent) {
        widget.setSizePercent(percent);
        widget.applyParentSize(parentSize);
    } else {
        widget.setContentSize(absolute);
    }
}

// Applies the members that every kind shares. It runs after applyType and applySize, and members
// that are absent leave the widget's current state alone.
void Builder::applyCommon(const Value& v, Widget& widget, Size parentSize, bool placedByParent) {
    Vec2 p;
    if (pair(v, "anchor", p)) {
        widget.setAnchorPoint(p);
    }
    // For an item of a list or a page of a page view, both position members are passed over
    // without a message, because the container decides the place.
    if (!placedByParent) {
        // The percentage wins over "position", which is then not read. It needs its own
        // applyParentSize call, as applySize makes one only for a widget with a "percentSize".
        if (pair(v, "percentPosition", p)) {
            widget.setPositionPercent(p);
            widget.applyParentSize(parentSize);
        } else if (pair(v, "position", p)) {
            widget.setPosition(p);
        }
    }
    if (scale(v, p)) {
        widget.setScale(p.x, p.y);
    }
    double d = 0;
    if (number(v, "rotation", d)) {
        widget.setRotation(static_cast<float>(d));
    }
    // Given on the scale 0 to 255, not 0 to 1: 128 is about half, and values outside the range are
    // clamped.
    if (number(v, "opacity", d)) {
        widget.setOpacity(toByte(d));
    }
    Color4B c;
    // A fourth component is dropped; transparency of the widget comes from "opacity".
    if (color(v, "color", c)) {
        widget.setColor(Color3B{c.r, c.g, c.b});
    }
    int n = 0;
    if (integer(v, "zOrder", n)) {
        widget.setLocalZOrder(n);
    }
    bool flag = false;
    if (boolean(v, "visible", flag)) {
        widget.setVisible(flag);
    }
    if (boolean(v, "touchEnabled", flag)) {
        widget.setTouchEnabled(flag);
    }
    if (boolean(v, "swallowTouches", flag)) {
        widget.setSwallowTouches(flag);
    }
    if (boolean(v, "enabled", flag)) {
        widget.setEnabled(flag);
    }
    if (boolean(v, "flipX", flag)) {
        widget.setFlippedX(flag);
    }
    if (boolean(v, "flipY", flag)) {
        widget.setFlippedY(flag);
    }
}

// Builds and attaches the children in file order. False means that a child could not be built, and
// it travels up through each enclosing build, so one broken widget deep in the tree fails the
// whole load.
bool Builder::buildChildren(const Value& v, Kind kind, Widget& widget, int depth,
                            const std::string& path) {
    auto it = v.FindMember("children");
    if (it == v.MemberEnd()) {
        return true;
    }
    // Logged and treated as no children; unlike a broken child, it does not fail the layout.
    if (!it->value.IsArray()) {
        warn(where_, "\"children\" is not a list");
        return true;
    }
    const Value& children = it->value;
    for (rapidjson::SizeType i = 0; i < children.Size(); ++i) {
        // Made from the bare path without the widget's name, so paths stay plain indexes:
        // "root/children[0]/children[3]".
        std::string childPath = path + "/children[" + std::to_string(i) + "]";
        // What the child's percentages refer to: in a panel 480 wide, a child with a percentSize
        // of 0.5 across becomes 240 wide.
        Size parentSize = widget.getContentSize();
        bool placed = kind == Kind::ListView || kind == Kind::PageView;
        auto child = build(children[i], parentSize, depth + 1, childPath, placed);
        if (!child) {
            return false;
        }
        // Lists and page views take children through calls of their own, and these are the kinds
        // for which placed is true above. The two conditions must stay in step.
        if (kind == Kind::ListView) {
            static_cast<ListView&>(widget).pushBackCustomItem(child);
        } else if (kind == Kind::PageView) {
            auto page = std::dynamic_pointer_cast<Layout>(child);
            // List and page views are Layouts as well, so the cast alone would let them through;
            // they are ruled out by name here.
            if (!page || dynamic_cast<ListView*>(page.get()) ||
                dynamic_cast<PageView*>(page.get())) {
                warn(childPath, "a page of a PageView must be a Panel; skipped");
                // Drops this page and goes on. Later pages move up: if the second of three entries
                // is a Button, the third entry becomes the second page.
                continue;
            }
            static_cast<PageView&>(widget).addPage(page);
        } else {
            widget.addChild(child);
        }
    }
    return true;
}

// Turns one JSON value into a widget with its whole subtree, calling itself through buildChildren.
// Null means the layout is to be given up, and the reason has been logged by then. Only the widget
// itself is returned; attaching it is left to the caller.
std::shared_ptr<Widget> Builder::build(const Value& v, Size parentSize, int depth,
                                       const std::string& path, bool placedByParent) {
    where_ = path;
    // The root has depth 0, so a widget at depth 64 is still built and one at 65 is refused. The
    // test comes before any other work, which bounds the recursion.
    if (depth > kMaxDepth) {
        warn(path, "widgets nested deeper than " + std::to_string(kMaxDepth));
        return nullptr;
    }
    if (!v.IsObject()) {
        warn(path, "a widget must be an object");
        return nullptr;
    }
    std::string type;
    auto typeIt = v.FindMember("type");
    // Read by hand instead of with string, because here a missing member is an error too and has
    // to end the load.
    if (typeIt == v.MemberEnd() || !typeIt->value.IsString()) {
        warn(path, "a widget needs a \"type\" text");
        return nullptr;
    }
    type.assign(typeIt->value.GetString(), typeIt->value.GetStringLength());
    // A linear search is enough for so short a table; the end iterator stands for an unknown type.
    auto entry = std::find_if(kTypes.begin(), kTypes.end(),
                              [&type](const TypeEntry& e) { return e.name == type; });
    if (entry == kTypes.end()) {
        warn(path, "unknown widget type \"" + type + "\"");
        return nullptr;
    }
    Kind kind = entry->kind;
    std::shared_ptr<Widget> widget = make(kind);
    if (!widget) {
        warn(path, "cannot make a " + type);
        return nullptr;
    }

    std::string name;
    if (string(v, "name", name)) {
        widget->setName(name);
        // From here on messages name the widget, as in "root/children[2] (title)". The name is
        // added to where_ and not to path, which the children extend.
        where_ = path + " (" + name + ")";
    }
    // Purely a check for misspelled members: nothing is removed, the members are simply not read
    // by the steps below. It runs once the kind is known, since the accepted names depend on it.
    for (auto m = v.MemberBegin(); m != v.MemberEnd(); ++m) {
        std::string_view member(m->name.GetString(), m->name.GetStringLength());
        if (!knownMember(kind, member)) {
            warn(where_,
                 "unknown member \"" + std::string(member) + "\" of a " + type + ", ignored");
        }
    }
    int tag = 0;
    if (integer(v, "tag", tag)) {
        widget->setTag(tag);
    }
    // The order matters. Loading a picture may adapt the widget to the picture's size, as
    // ImageView does, so an explicit size must come afterwards to have the last word.
    applyType(v, kind, *widget);
    applySize(v, kind, *widget, parentSize);
    applyCommon(v, *widget, parentSize, placedByParent);
    // Each child writes its own path into where_, so this widget's is kept aside and put back once
    // the children are done.
    std::string here = where_;
    if (!buildChildren(v, kind, *widget, depth, path)) {
        return nullptr;
    }
    where_ = here;
    return widget;
}

}  // namespace

// Resolving and reading are separate steps, so that a file that is not found and one that cannot
// be read give different messages. The name as the caller gave it, not the resolved path, goes on
// into later messages.
std::shared_ptr<Widget> LayoutReader::load(const std::string& file) {
    FileUtils& files = FileUtils::instance();
    std::string path = files.fullPathForFilename(file);
    if (path.empty()) {
        log("LayoutReader: layout %s not found", file.c_str());
        return nullptr;
    }
    std::optional<std::string> text = files.readFile(path);
    if (!text) {
        log("LayoutReader: cannot read layout %s", file.c_str());
        return nullptr;
    }
    return loadFromString(*text, file);
}

std::shared_ptr<Widget> LayoutReader::loadFromString(const std::string& json,
                                                     const std::string& name) {
    // The visible size acts as the root's parent, so a root with a percentSize of [1, 1] covers
    // the visible area.
    return loadFromString(json, name, Director::instance().getVisibleSize());
}

std::shared_ptr<Widget> LayoutReader::loadFromString(const std::string& json,
                                                     const std::string& name, Size parentSize) {
    // Lives only for this call. The readers copy numbers and texts out of it, so the finished
    // widgets do not depend on it.
    rapidjson::Document doc;
    std::string error;
    // A widget takes two levels or more (itself, its children, its properties); the wider
    // bound here leaves a too deep tree of widgets to the clearer message of the builder.
    if (!JsonReader::parse(doc, json, &error, 4 * kMaxDepth)) {
        log("LayoutReader: %s is not valid JSON (%s)", name.c_str(), error.c_str());
        return nullptr;
    }
    Builder builder(name);
    // The root has no list or page view above it, so its own position members are used.
    auto root = builder.build(doc, parentSize, 0, "root", false);
    // The builder has already logged the exact cause; this line adds that the layout as a whole
    // was given up. The caller gets null and never a partly built tree.
    if (!root) {
        log("LayoutReader: layout %s not loaded", name.c_str());
    }
    return root;
}

}  // namespace engine
