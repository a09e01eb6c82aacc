#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Widget.h"

namespace engine {
class Node;
}  // namespace engine

// A widget a screen cannot do without: its name and, where the code relies on its kind,
// a test of that kind (null: any widget will do).
struct RequiredWidget {
    // Implicit, so that a table lists plain names.
    RequiredWidget(const char* widgetName) : name(widgetName) {}
    RequiredWidget(const char* widgetName, bool (*kindTest)(const engine::Widget&))
        : name(widgetName), hasKind(kindTest) {}

    std::string name;
    bool (*hasKind)(const engine::Widget&) = nullptr;
};

// A required widget that must be a T (a Text, a Button, a ListView ...).
template <class T>
RequiredWidget requiredAs(const char* name) {
    return RequiredWidget(
        name, [](const engine::Widget& w) { return dynamic_cast<const T*>(&w) != nullptr; });
}

// One layout a scene shows: the file, its z-order under the scene, and the widgets the
// scene's code uses from it.
struct ScreenSpec {
    std::string file;
    int zOrder = 0;
    std::vector<RequiredWidget> required;
};

// Every layout of one scene (or of a part several scenes carry, like the message boxes),
// declared once: the scene loads its screens from it and the layout test checks the same
// list against the files, so a name the code needs cannot go missing from a layout unseen.
class ScreenTable {
  public:
    ScreenTable(std::string owner, std::vector<ScreenSpec> screens);

    // The class the table belongs to, for log lines and test reports.
    const std::string& owner() const { return owner_; }
    const std::vector<ScreenSpec>& screens() const { return screens_; }
    const ScreenSpec& screen(std::size_t index) const { return screens_.at(index); }
    std::size_t size() const { return screens_.size(); }

    // The required names of `spec` that `root` lacks, or has as a widget of another kind.
    static std::vector<std::string> missingWidgets(const ScreenSpec& spec, engine::Node* root);
    // Reads the layout of `spec` and checks it; null, with a log line naming the file and
    // each missing widget, when the file does not load or lacks a required widget.
    static std::shared_ptr<engine::Widget> loadChecked(const ScreenSpec& spec);

  private:
    std::string owner_;
    std::vector<ScreenSpec> screens_;
};

// The screens of a table as one scene has loaded them. Required widgets are sure to be
// there once load() has succeeded; any other name may be absent (null).
class Screens {
  public:
    // Loads every screen of the table under `parent` at its z-order. False when any file
    // does not load or lacks a required widget (each logged); the scene's init() then fails.
    bool load(const ScreenTable& table, engine::Node& parent);

    // The root of screen `index`; null before load() or past the table.
    engine::Widget* root(std::size_t index) const;
    std::size_t size() const { return roots_.size(); }

    template <class T = engine::Widget>
    T* get(std::size_t screen, const std::string& name) const {
        return dynamic_cast<T*>(engine::Widget::findWidget(root(screen), name));
    }

  private:
    std::vector<engine::Widget*> roots_;
};
