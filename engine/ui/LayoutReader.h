#pragma once

#include <memory>
#include <string>

#include "engine/core/Types.h"
#include "engine/ui/Widget.h"

namespace engine {

// Builds a widget tree from a layout file (our JSON format, docs/layout-format.md).
// Positions and sizes may be fractions of the parent's size, so one file serves every
// design size. A file that cannot be read, is not JSON, or holds a widget of an unknown
// type gives null and a log line naming the file; a wrongly typed property or a missing
// picture is logged and skipped, and the rest of the tree is built.
class LayoutReader {
  public:
    // Found through the search folders; the root's fractions refer to the design size.
    static std::shared_ptr<Widget> load(const std::string& file);
    // The same from text in memory; `name` stands for the file in log lines.
    static std::shared_ptr<Widget> loadFromString(const std::string& json, const std::string& name);
    static std::shared_ptr<Widget> loadFromString(const std::string& json, const std::string& name,
                                                  Size parentSize);
};

}  // namespace engine
