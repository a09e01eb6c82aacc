// The source scan behind the widget-name check: the call shapes the scenes use, and the
// ones it must leave alone.
#include "WidgetLookupScan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One source text and what the scan must report for it. The text is only scanned and never
// compiled, so it may use names it does not declare.
struct ScanCase {
    const char* what;
    const char* source;
    // "name@File.json" for each look-up in order; "name@" when the file is not told.
    std::vector<std::string> expected;
};

// Joins name and file into one string, so that a whole result can be compared, and printed on
// failure, as a list. An unknown file leaves the "@" at the end.
std::vector<std::string> scan(const char* source) {
    std::vector<std::string> found;
    for (const WidgetLookup& lookup : scanWidgetLookups(source)) {
        found.push_back(lookup.name + "@" + lookup.layoutFile);
    }
    return found;
}

// Each case also holds something that must stay out of the result. In the lambda case, find is
// noted as a wrapper with name index 0 and Login.json as its fixed file; key.find is dropped as a
// member call, and the find in Y::other lies beyond the block in which the lambda lives. In the
// handler table the second entry is dropped because its method does not end in Event.
const ScanCase kCases[] = {
    {"literal file and constant file, with template arguments and line breaks",
     R"src(constexpr char kLayoutFile[] = "CheckPoint.json";
        void f(Node* layout) {
            requireWidget(layout, "a_button", "Home.json");
            auto* b = engine::Widget::requireWidgetAs<engine::Button>(layout, "b_button",
                                                                      kLayoutFile);
        })src",
     {"a_button@Home.json", "b_button@CheckPoint.json"}},
    {"findWidget on a root loaded from a constant, also through a copy of the pointer",
     R"src(constexpr const char* kLayout = "Login.json";
        bool X::init() {
            auto root = engine::LayoutReader::load(kLayout);
            panel_ = root.get();
            findWidget(root.get(), "first");
            Widget::findWidgetAs<Text>(panel_, "second");
            findWidget(other, "third");
        })src",
     {"first@Login.json", "second@Login.json", "third@"}},
    {"a lambda passing its parameter on, and a same-named member call left alone",
     R"src(constexpr const char* kLayout = "Login.json";
        void X::init() {
            auto find = [this](const char* name) {
                return engine::Widget::requireWidget(panel_, name, kLayout);
            };
            find("LoginView");
            key.find("%s");
            v.code = find("code_button");
        }
        void Y::other() { find("elsewhere"); })src",
     {"LoginView@Login.json", "code_button@Login.json"}},
    {"a function taking the name and the file as parameters",
     R"src(constexpr char kBox[] = "MessageBox.json";
        void MessageBox::attach(Widget* root, const char* name, const char* layout,
                                Handler handler) {
            if (auto* b = engine::Widget::requireWidget(root, name, layout)) { b->go(); }
        }
        void MessageBox::show() {
            attach(root_, "ok_button", kBox, std::move(ok));
            attach(root_, "odd_button", file, std::move(ok));
        })src",
     {"ok_button@MessageBox.json", "odd_button@"}},
    {"a handler table in a source of one layout",
     R"src(constexpr char kLayout[] = "Login.json";
        const std::pair<const char*, Handler> buttons[] = {
            {"off_button", &LoginLayer::OffLoginViewEvent},
            {"not_a_widget", &LoginLayer::onHttpRequestLogin},
        };)src",
     {"off_button@Login.json"}},
    {"names built at run time, an unknown file variable, comments and texts",
     R"src(constexpr char kLayout[] = "XueScene.json";
        // requireWidget(r, "commented", "Home.json");
        /* findWidget(root, "blocked", kLayout) */
        void f(const char* file) {
            requireWidget(r, "select" + n + "_label", kLayout);
            requireWidget(r, "left_button", file);
            log("requireWidget(r, \"in_text\", kLayout)");
})src",
     {"left_button@"}},
};

TEST(WidgetLookupScan, UnderstandsTheCallShapesOfTheScenes) {
    // EXPECT and not ASSERT, so one broken call shape does not hide the results for the others.
    for (const ScanCase& c : kCases) {
        EXPECT_EQ(scan(c.source), c.expected) << c.what;
    }
}

TEST(WidgetLookupScan, ReportsTheLineOfTheCall) {
    auto found = scanWidgetLookups(
        "constexpr char kLayout[] = \"Home.json\";\n"
        "\n"
        "void f() { requireWidget(root, \"start_button\", kLayout); }\n");
    // Stops the test on a wrong count, since the next line reads the first element.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].line, 3);
}

}  // namespace
