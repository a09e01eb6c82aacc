#pragma once

#include <string>
#include <vector>

// One widget look-up found in scene source: the name, and the layout file it is looked up
// in ("" when the source does not tell).
struct WidgetLookup {
    std::string name;
    std::string layoutFile;
    int line = 0;  // of the call, from 1
};

// Finds the widget names a C++ source looks up, and where it can be told, in which layout
// file. What is understood:
//   - requireWidget / requireWidgetAs<T> (root, "name", FILE) and findWidget / findWidgetAs<T>
//     (root, "name"[, FILE]), FILE being a "X.json" literal or a constant of the source
//     assigned one (constexpr char kLayout[] = "X.json");
//   - without FILE, the file the root was loaded from in the source
//     (auto root = LayoutReader::load(kLayout); ... findWidget(root.get(), "name"));
//   - wrappers: a function or lambda passing one of its parameters on as the name (and the
//     file as a constant or another parameter), called with a "name" literal;
//   - tables of handlers {"name", &Class::SomethingEvent} in a source that names exactly one
//     layout file.
// A name built at run time is not reported; a literal name whose file cannot be told is
// reported with an empty layoutFile.
std::vector<WidgetLookup> scanWidgetLookups(const std::string& source);
