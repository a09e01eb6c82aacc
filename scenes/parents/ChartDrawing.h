#pragma once

#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "engine/gfx/TextStyle.h"

// One picture of the parents' area as plain shapes in a space of its own (y up, from the
// bottom left): drawn on screen by ChartView and into a PNG by ChartPicture, so the file a
// parent exports is the picture seen.
struct ChartDrawing {
    struct Box {
        engine::Rect rect;
        engine::Color4B color;
    };
    struct Line {
        engine::Vec2 from;
        engine::Vec2 to;
        float thickness = 1;
        engine::Color4B color;
    };
    struct Caption {
        std::string text;  // UTF-8
        engine::Vec2 at;   // the middle of the line's height, and its left, middle or right
        float size = 30;
        engine::TextHAlignment align = engine::TextHAlignment::Center;
        engine::Color4B color;
    };
    struct Star {
        engine::Vec2 centre;
        float size = 60;  // the width
        bool earned = false;
    };

    engine::Size size{1800, 960};
    // The faces of the tappable tiles: drawn into a file only, on screen the tiles are
    // buttons.
    std::vector<Box> tiles;
    std::vector<Box> boxes;
    std::vector<Line> lines;
    std::vector<Star> stars;
    // Drawn over the tiles' buttons on screen, under the captions.
    std::vector<Box> marks;
    std::vector<Caption> captions;  // drawn last
    // Where the tappable parts are (the wrong words' tiles), in the drawing's space.
    std::vector<engine::Rect> hotspots;
};
