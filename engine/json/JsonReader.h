#pragma once

#include <rapidjson/document.h>

#include <string>
#include <string_view>

namespace engine {

// Every JSON text from outside the program (answers, layouts, particle files, papers) goes
// through here. The text is parsed without recursion, and nesting deeper than the limit is
// refused as malformed, so a hostile text can neither exhaust the stack while parsing nor
// later in any code that walks the document recursively.
class JsonReader {
  public:
    // No file or answer of ours nests anywhere near this deep.
    static constexpr unsigned kMaxDepth = 64;

    // Fills doc from text; false leaves doc null and, when error is given, says where and
    // why ("at byte N: ...").
    static bool parse(rapidjson::Document& doc, std::string_view text, std::string* error = nullptr,
                      unsigned maxDepth = kMaxDepth);
};

}  // namespace engine
