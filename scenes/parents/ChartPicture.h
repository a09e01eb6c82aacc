#pragma once

#include <string>

#include "scenes/parents/ChartDrawing.h"

// A chart of the parents' area as a PNG file's bytes: the same drawing the screen shows, on
// the cream of the panel, at one pixel per unit of the drawing. Empty when it cannot be made.
class ChartPicture {
  public:
    static std::string Png(const ChartDrawing& drawing);
};
