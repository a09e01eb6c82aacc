/*
 * Walks a text once, adding up guessed advances to find the widest line and the number of lines.
 * At a wrap, the width gathered since the last space moves on to the next line.
 */
#include "engine/gfx/TextMetrics.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

// Splits UTF-8 into characters; a malformed byte counts as one character.
std::vector<std::string> characters(const std::string& utf8) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        std::size_t n = c < 0x80           ? 1
                        : (c >> 5) == 0x6  ? 2
                        : (c >> 4) == 0xE  ? 3
                        : (c >> 3) == 0x1E ? 4
                                           : 1;
        // A sequence cut off by the end of the text is shortened to the bytes that are left.
        n = std::min(n, utf8.size() - i);
        out.push_back(utf8.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace

Size estimateTextSize(const TextStyle& style, const std::string& utf8) {
    const float em = style.fontSize;
    const float maxWidth = style.dimensions.width;
    float lineWidth = 0;
    float widest = 0;
    int lines = 1;
    float sinceSpace = 0;
    for (const std::string& ch : characters(utf8)) {
        if (ch == "\n") {
            widest = std::max(widest, lineWidth);
            lineWidth = 0;
            sinceSpace = 0;
            ++lines;
            continue;
        }
        float advance = ch.size() == 1 ? em * 0.5f : em;
        lineWidth += advance;
        sinceSpace = ch == " " ? 0 : sinceSpace + advance;
        if (maxWidth > 0 && lineWidth > maxWidth) {
            // With em 20 and a width of 50, "ab cdef" overflows at "e": 60 wide, 30 of it since
            // the space. The first line keeps 30 and the second starts at 30.
            widest = std::max(widest, lineWidth - (ch.size() == 1 ? sinceSpace : advance));
            lineWidth = ch.size() == 1 && sinceSpace < maxWidth ? sinceSpace : advance;
            ++lines;
        }
    }
    widest = std::max(widest, lineWidth);
    // An empty text still counts as one line, 30 high at font size 24.
    Size size(widest, lines * em * 1.25f);
    // A style with a width reports that width, so a wrapped text contributes just its line count.
    if (style.dimensions.width > 0) {
        size.width = style.dimensions.width;
    }
    if (style.dimensions.height > 0) {
        size.height = style.dimensions.height;
    }
    return size;
}

}  // namespace engine
