/*
 * Loads the layouts a scene declares and refuses the set when a widget its code relies on is
 * absent or of the wrong kind. Screens::load walks the table, has loadChecked read and test each
 * layout, and attaches the accepted roots to the parent node; root() then finds them by table
 * index.
 */
#include "common/ui/ScreenTable.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/ui/LayoutReader.h"

ScreenTable::ScreenTable(std::string owner, std::vector<ScreenSpec> screens)
    : owner_(std::move(owner)), screens_(std::move(screens)) {}

std::vector<std::string> ScreenTable::missingWidgets(const ScreenSpec& spec, engine::Node* root) {
    std::vector<std::string> missing;
    for (const RequiredWidget& required : spec.required) {
        engine::Widget* found = engine::Widget::findWidget(root, required.name);
        // The kind test runs only on a widget that was found, and a null test accepts any kind.
        if (!found || (required.hasKind && !required.hasKind(*found))) {
            missing.push_back(required.name);
        }
    }
    return missing;
}

std::shared_ptr<engine::Widget> ScreenTable::loadChecked(const ScreenSpec& spec) {
    std::shared_ptr<engine::Widget> root = engine::LayoutReader::load(spec.file);
    if (!root) {
        engine::log("screen %s did not load", spec.file.c_str());
        return nullptr;
    }
    const std::vector<std::string> missing = missingWidgets(spec, root.get());
    for (const std::string& name : missing) {
        engine::log("widget %s missing in %s", name.c_str(), spec.file.c_str());
    }
    return missing.empty() ? root : nullptr;
}

bool Screens::load(const ScreenTable& table, engine::Node& parent) {
    // Every table entry gets its slot first, so a layout that fails leaves null at its own index
    // and the others keep theirs.
    roots_.assign(table.size(), nullptr);
    bool complete = true;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const ScreenSpec& spec = table.screen(i);
        std::shared_ptr<engine::Widget> root = ScreenTable::loadChecked(spec);
        if (!root) {
            complete = false;  // the rest are still checked, so one run names every gap
            continue;
        }
        // The plain pointer is taken before the move below, after which root may be empty; roots_
        // itself owns nothing.
        roots_[i] = root.get();
        parent.addChild(std::move(root), spec.zOrder);
    }
    if (!complete) {
        engine::log("%s: its screens are incomplete, it does not open", table.owner().c_str());
    }
    // On false, the screens that did pass are already attached to the parent.
    return complete;
}

engine::Widget* Screens::root(std::size_t index) const {
    return index < roots_.size() ? roots_[index] : nullptr;
}
