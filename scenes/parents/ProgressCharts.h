#pragma once

#include <string>

#include "data/ProgressSummary.h"
#include "scenes/parents/ChartDrawing.h"

// The pictures of the parents' area, each laid out for the size it is given (the screen's
// panel, or the size of an exported file): bars of the words learned and the minutes spent
// per day over the last 30 days, a line of the test and paper scores, the units with their
// stars, and the tiles of the words most often answered wrong. A picture with nothing to show
// says so in words.
class ProgressCharts {
  public:
    // The file size of the exported pictures.
    static constexpr float kFileWidth = 1800;
    static constexpr float kFileHeight = 960;

    static ChartDrawing WordsPerDay(const ProgressSummary& summary, engine::Size size);
    static ChartDrawing MinutesPerDay(const ProgressSummary& summary, engine::Size size);
    static ChartDrawing Scores(const ProgressSummary& summary, engine::Size size);
    static ChartDrawing UnitStars(const ProgressSummary& summary, engine::Size size);
    // One hotspot per word, in the order of summary.wrongWords.
    static ChartDrawing WrongWords(const ProgressSummary& summary, engine::Size size,
                                   engine::Size tile);

    // Whole minutes of a day's seconds; any time at all is at least one.
    static int Minutes(int seconds);
    // The tick step of an axis from 0 to at least `max` in at most four steps: 1, 2, 5, 10, ...
    static int NiceStep(int max);
};
