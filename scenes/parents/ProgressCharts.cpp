/*
 * Turns a ProgressSummary into ChartDrawing values: lists of boxes, lines, captions, stars, tiles
 * and tap areas, placed within the size the caller passes. Nothing is painted here and no state is
 * kept between calls, so the same summary and size give the same drawing. Positions and most font
 * sizes are fractions of that size, with y growing upwards. The axis charts share one plot area
 * and one value axis; the two charts per day differ only in heading, colour and the value they
 * read from a day.
 */
#include "scenes/parents/ProgressCharts.h"

#include <algorithm>
#include <cstddef>
#include <functional>

namespace {

using Align = engine::TextHAlignment;

constexpr engine::Color4B kText{142, 55, 22, 255};
constexpr engine::Color4B kSoftText{141, 84, 19, 255};
constexpr engine::Color4B kGrid{240, 201, 138, 255};
constexpr engine::Color4B kAxis{142, 55, 22, 255};
constexpr engine::Color4B kBlue{26, 104, 173, 255};
constexpr engine::Color4B kBlueBar{47, 156, 235, 255};
constexpr engine::Color4B kGreenBar{56, 117, 0, 255};
constexpr engine::Color4B kOrange{208, 100, 0, 255};
constexpr engine::Color4B kCard{255, 243, 208, 255};
constexpr engine::Color4B kTile{255, 254, 246, 255};
constexpr engine::Color4B kRed{204, 0, 0, 255};

constexpr const char* kNoDays = "最近30天还没有学习记录";
constexpr const char* kNoScores = "还没有单词测试或试卷的成绩";
constexpr const char* kNoWrongWords = "还没有答错过的单词，真棒！";

// The plot area of an axis chart, below its title and right of its labels.
struct Plot {
    float left;
    float right;
    float bottom;
    float top;
};

// The margins leave room for what stands outside the plot: at a height of 1000 it runs from 130 to
// 820, with the title at 920 and the date labels below 130.
Plot plotOf(engine::Size size) {
    return {size.width * 0.08f, size.width * 0.98f, size.height * 0.13f, size.height * 0.82f};
}

// The font follows the height up to a cap of 52, and the note takes 62% of it. An empty note adds
// no caption, which leaves the right side free for the legend of the scores.
void title(ChartDrawing& d, const std::string& text, const std::string& note) {
    const float y = d.size.height * 0.92f;
    const float font = std::min(52.0f, d.size.height * 0.055f);
    d.captions.push_back({text, {d.size.width * 0.02f, y}, font, Align::Left, kText});
    if (!note.empty()) {
        d.captions.push_back(
            {note, {d.size.width * 0.98f, y}, font * 0.62f, Align::Right, kSoftText});
    }
}

void emptyNote(ChartDrawing& d, const char* text) {
    d.captions.push_back({text,
                          {d.size.width / 2, d.size.height * 0.48f},
                          std::min(56.0f, d.size.height * 0.06f),
                          Align::Center,
                          kSoftText});
}

// Horizontal grid lines with their values, from 0 to four steps.
// Four steps of the axis; returns the value at its top.
int valueAxis(ChartDrawing& d, const Plot& p, int step) {
    const float font = std::min(30.0f, d.size.height * 0.034f);
    for (int k = 0; k <= 4; ++k) {
        // The five lines are evenly spaced whatever the step is, so a caller has to scale its
        // values by the returned top to match them: a step of 5 labels 0, 5, 10, 15, 20 and
        // returns 20.
        const float y = p.bottom + (p.top - p.bottom) * static_cast<float>(k) / 4;
        d.lines.push_back(
            {{p.left, y}, {p.right, y}, k == 0 ? 4.0f : 2.0f, k == 0 ? kAxis : kGrid});
        d.captions.push_back(
            {std::to_string(step * k), {p.left - 14, y}, font, Align::Right, kSoftText});
    }
    return step * 4;
}

// "12-05" under the days at every fifth place from the right, "今天" under the last.
void dayLabels(ChartDrawing& d, const Plot& p, const std::vector<ProgressSummary::Day>& days) {
    // The minimum of 1 only guards the division when there are no days; the loop then adds
    // nothing.
    const float slot =
        (p.right - p.left) / static_cast<float>(std::max<std::size_t>(days.size(), 1));
    const float font = std::min(28.0f, d.size.height * 0.032f);
    for (std::size_t i = 0; i < days.size(); ++i) {
        // Counting from the newest day keeps the last label on today: with 30 days the labels fall
        // on indexes 4, 9, 14, 19, 24 and 29.
        const std::size_t fromEnd = days.size() - 1 - i;
        if (fromEnd % 5 != 0) {
            continue;
        }
        const std::string& date = days[i].date;
        // A full date loses its first five characters, the year and its dash; a shorter string is
        // shown whole, since cutting it could throw or leave nothing.
        const std::string label =
            fromEnd == 0 ? "今天" : (date.size() >= 10 ? date.substr(5) : date);
        d.captions.push_back(
            {label,
             {p.left + slot * (static_cast<float>(i) + 0.5f), p.bottom - font * 1.2f},
             font,
             Align::Center,
             kSoftText});
    }
}

// Works in two passes over the days, first for the largest value, which fixes the axis, then for
// the bars. Both passes read through the same function, so axis, bar height and printed number
// agree.
ChartDrawing dayBars(const ProgressSummary& summary, engine::Size size, const std::string& heading,
                     const std::string& note, engine::Color4B colour,
                     const std::function<int(const ProgressSummary::Day&)>& value) {
    ChartDrawing d;
    d.size = size;
    title(d, heading, note);
    const Plot p = plotOf(size);
    int max = 0;
    for (const auto& day : summary.days) {
        max = std::max(max, value(day));
    }
    // The top is at least the largest value, so no bar leaves the plot: a maximum of 14 gives a
    // step of 5 and a top of 20, and that bar fills 70% of the height.
    const int top = valueAxis(d, p, ProgressCharts::NiceStep(max));
    dayLabels(d, p, summary.days);
    // Also covers a summary without days, so the division by the number of days below cannot be by
    // zero. The axis and any day labels are already in the drawing and stay under the note.
    if (max == 0) {
        emptyNote(d, kNoDays);
        return d;
    }
    const float slot = (p.right - p.left) / static_cast<float>(summary.days.size());
    const float font = std::min(26.0f, slot * 0.55f);
    for (std::size_t i = 0; i < summary.days.size(); ++i) {
        const int v = value(summary.days[i]);
        // A day without a value leaves a gap instead of a bar labelled 0.
        if (v <= 0) {
            continue;
        }
        const float height = (p.top - p.bottom) * static_cast<float>(v) / static_cast<float>(top);
        const float x = p.left + slot * static_cast<float>(i);
        // The bar takes 62% of its slot with 19% free on either side, which centres it under its
        // number and over its day label.
        d.boxes.push_back({{x + slot * 0.19f, p.bottom, slot * 0.62f, height}, colour});
        d.captions.push_back({std::to_string(v),
                              {x + slot / 2, p.bottom + height + font * 0.75f},
                              font,
                              Align::Center,
                              kText});
    }
    return d;
}

}  // namespace

// Rounds to the nearest minute, but any time above zero counts as at least one: 10 seconds give 1,
// 89 give 1 and 90 give 2.
int ProgressCharts::Minutes(int seconds) {
    if (seconds <= 0) {
        return 0;
    }
    return std::max(1, (seconds + 30) / 60);
}

// Tries 1, 2, 5, 10, 20, 50 and so on, and takes the first step whose fourfold reaches max: for
// 35, a step of 5 reaches only 20, so the result is 10. A max of 0 gives 1, so the axis top is not
// zero.
int ProgressCharts::NiceStep(int max) {
    for (int scale = 1;; scale *= 10) {
        for (int step : {1, 2, 5}) {
            if (step * scale * 4 >= max) {
                return step * scale;
            }
        }
        if (scale > 100000000) {
            return scale * 10;
        }
    }
}

ChartDrawing ProgressCharts::WordsPerDay(const ProgressSummary& summary, engine::Size size) {
    return dayBars(summary, size, "每天学会的单词", "最近30天 · 单位：个", kBlueBar,
                   [](const ProgressSummary::Day& day) { return day.wordsLearned; });
}

ChartDrawing ProgressCharts::MinutesPerDay(const ProgressSummary& summary, engine::Size size) {
    // Seconds become whole minutes before dayBars sees them, so the axis is scaled to the rounded
    // values, and a day of 20 seconds still gets a bar of 1.
    return dayBars(summary, size, "每天的学习时间", "最近30天 · 单位：分钟", kGreenBar,
                   [](const ProgressSummary::Day& day) { return Minutes(day.seconds); });
}

ChartDrawing ProgressCharts::Scores(const ProgressSummary& summary, engine::Size size) {
    ChartDrawing d;
    d.size = size;
    title(d, "测试和试卷的成绩", "");
    Plot p = plotOf(size);
    // Scores are out of 100, the top of the axis; the points are placed on that scale.
    valueAxis(d, p, 25);
    // The legend where the note of the other charts stands.
    const float legendY = size.height * 0.92f;
    const float font = std::min(32.0f, size.height * 0.036f);
    const float key = font * 0.8f;
    const struct {
        const char* name;
        engine::Color4B colour;
        float x;
    } legend[] = {{"单词测试", kBlue, size.width * 0.70f}, {"试卷", kOrange, size.width * 0.86f}};
    // Comes before the test for an empty record, so the legend shows even when there are no
    // points.
    for (const auto& entry : legend) {
        d.boxes.push_back({{entry.x, legendY - key / 2, key, key}, entry.colour});
        d.captions.push_back(
            {entry.name, {entry.x + key * 1.4f, legendY}, font, Align::Left, kText});
    }
    // Leaving here keeps count at 1 or more below, which both the slot width and count - 1 depend
    // on.
    if (summary.scores.empty()) {
        emptyNote(d, kNoScores);
        return d;
    }
    // The most recent results, each at its own place along the axis, in the order taken.
    constexpr std::size_t kShown = 40;
    // Drops the oldest results once there are more than 40: with 55, first is 15 and the shown
    // ones are 15 to 54. From here on, i counts from first.
    const std::size_t first = summary.scores.size() > kShown ? summary.scores.size() - kShown : 0;
    const std::size_t count = summary.scores.size() - first;
    const float slot = (p.right - p.left) / static_cast<float>(count);
    // Gives the centre of the dot for the i-th shown result. Clamping keeps a score outside 0 to
    // 100 on the edge of the plot; a score of 75 lies three quarters of the way up.
    auto pointOf = [&](std::size_t i) {
        const int score = std::clamp(summary.scores[first + i].score, 0, 100);
        return engine::Vec2(p.left + slot * (static_cast<float>(i) + 0.5f),
                            p.bottom + (p.top - p.bottom) * static_cast<float>(score) / 100);
    };
    // One pass for word tests and one for papers, so each kind gets its own line. The places along
    // the axis are shared: for test, paper, test, the blue line runs from the first place straight
    // to the third.
    for (const bool paper : {false, true}) {
        const engine::Color4B colour = paper ? kOrange : kBlue;
        bool started = false;
        engine::Vec2 last;
        for (std::size_t i = 0; i < count; ++i) {
            if (summary.scores[first + i].paper != paper) {
                continue;
            }
            const engine::Vec2 at = pointOf(i);
            // A line needs an earlier point of the same kind, so a single result stays a lone dot.
            if (started) {
                d.lines.push_back({last, at, 5, colour});
            }
            // Dots shrink with the slot, so those of neighbouring results do not touch when many
            // are shown.
            const float dot = std::min(20.0f, slot * 0.6f);
            d.boxes.push_back({{at.x - dot / 2, at.y - dot / 2, dot, dot}, colour});
            last = at;
            started = true;
        }
    }
    // The first and the last date, and the one in the middle.
    const float labelFont = std::min(28.0f, size.height * 0.032f);
    std::vector<std::size_t> labelled = {0};
    for (std::size_t i : {count / 2, count - 1}) {
        // The candidates never decrease, so comparing with the last entry is enough to avoid
        // doubles: one result gets one label, two get two, and three or more get three.
        if (i != labelled.back()) {
            labelled.push_back(i);
        }
    }
    for (std::size_t i : labelled) {
        const std::string& date = summary.scores[first + i].date;
        d.captions.push_back({date.size() >= 10 ? date.substr(5) : date,
                              {pointOf(i).x, p.bottom - labelFont * 1.2f},
                              labelFont,
                              Align::Center,
                              kSoftText});
    }
    return d;
}

// Draws one row of cards per book at a fixed height, so a book without units leaves its row blank
// and the other row stays in place. The rows span 46% to 78% and 8% to 40% of the height and do
// not overlap.
ChartDrawing ProgressCharts::UnitStars(const ProgressSummary& summary, engine::Size size) {
    ChartDrawing d;
    d.size = size;
    title(d, "每个单元的星星", "单词测试最好成绩：100分3颗，80分2颗，60分1颗");
    for (const bool up : {true, false}) {
        // Holds pointers into the caller's summary, which are used only within this pass.
        std::vector<const ProgressSummary::Unit*> row;
        for (const auto& unit : summary.units) {
            if (unit.upBook == up) {
                row.push_back(&unit);
            }
        }
        if (row.empty()) {
            continue;
        }
        const float centreY = size.height * (up ? 0.62f : 0.24f);
        const float rowHeight = size.height * 0.32f;
        const float left = size.width * 0.1f;
        const float right = size.width * 0.98f;
        const float slot = (right - left) / static_cast<float>(row.size());
        const float font = std::min(40.0f, size.height * 0.045f);
        d.captions.push_back(
            {up ? "上册" : "下册", {size.width * 0.05f, centreY}, font, Align::Center, kText});
        for (std::size_t i = 0; i < row.size(); ++i) {
            const float x = left + slot * static_cast<float>(i);
            const engine::Rect card(x + slot * 0.06f, centreY - rowHeight / 2, slot * 0.88f,
                                    rowHeight);
            // The frame is 3 units larger on each side and goes in ahead of the card, which leaves
            // it showing as an edge.
            d.boxes.push_back(
                {{card.minX() - 3, card.minY() - 3, card.size.width + 6, card.size.height + 6},
                 kGrid});
            d.boxes.push_back({card, kCard});
            const float unitFont = std::min(font * 0.85f, card.size.width * 0.2f);
            // The index counts from 0, so index 0 is shown as "Unit 1".
            d.captions.push_back({"Unit " + std::to_string(row[i]->index + 1),
                                  {card.midX(), card.maxY() - unitFont * 1.1f},
                                  unitFont,
                                  Align::Center,
                                  kText});
            // Three stars at a spacing of 1.05 span 3.1 star widths, so a third of the card's
            // width, less a little, keeps them inside it.
            const float star = std::min(card.size.width / 3.3f, rowHeight * 0.4f);
            // Each card gets three stars, and the flag marks those earned: 2 stars give true,
            // true, false.
            for (int s = 0; s < 3; ++s) {
                d.stars.push_back({{card.midX() + (static_cast<float>(s) - 1) * star * 1.05f,
                                    card.minY() + rowHeight * 0.36f},
                                   star,
                                   s < row[i]->stars});
            }
        }
    }
    return d;
}

// Lays out up to 20 words in a grid of 5 by 4, with a tile size set by the caller. Tap areas are
// added in the order of summary.wrongWords, so hotspot i belongs to word i; skipping or sorting
// words here would break that match.
ChartDrawing ProgressCharts::WrongWords(const ProgressSummary& summary, engine::Size size,
                                        engine::Size tile) {
    ChartDrawing d;
    d.size = size;
    title(d, "最常答错的单词", summary.wrongWords.empty() ? "" : "点一下单词，听它的读音");
    if (summary.wrongWords.empty()) {
        emptyNote(d, kNoWrongWords);
        return d;
    }
    constexpr int kColumns = 5;
    constexpr int kRows = 4;
    // Six equal gaps surround five columns: a width of 1000 with tiles of 170 leaves 25 each.
    // Vertically the rows share the lower 84%, below the title, with at least 8 between them.
    const float gapX = (size.width - tile.width * kColumns) / (kColumns + 1);
    const float gapY = std::max(8.0f, (size.height * 0.84f - tile.height * kRows) / (kRows + 1));
    // Expects the list to be sorted with the most frequent word first; the test above ensures
    // there is a first entry.
    const int most = summary.wrongWords.front().wrong;
    const float font = std::min(44.0f, tile.height * 0.3f);
    for (std::size_t i = 0; i < summary.wrongWords.size() && i < std::size_t{kColumns * kRows};
         ++i) {
        const auto& word = summary.wrongWords[i];
        const int column = static_cast<int>(i) % kColumns;
        const int row = static_cast<int>(i) / kColumns;
        // Rows fill from the top down, left to right: word 7 lands in column 2 of row 1. The
        // rectangle starts at its lower edge, hence row + 1.
        const engine::Rect r(
            gapX + (tile.width + gapX) * static_cast<float>(column),
            size.height * 0.84f - (tile.height + gapY) * static_cast<float>(row + 1), tile.width,
            tile.height);
        d.hotspots.push_back(r);
        d.tiles.push_back(
            {{r.minX() - 3, r.minY() - 3, r.size.width + 6, r.size.height + 6}, kGrid});
        d.tiles.push_back({r, kTile});
        // Right of the speaker on the tile: the word, how often it was wrong, and a bar of it.
        const float textLeft = r.minX() + r.size.width * 0.3f;
        // A long phrase gets a smaller size, so it stays on its tile.
        const float room = r.size.width * 0.66f;
        // Estimates a letter at 0.56 of the font size, so "ice cream" with 9 letters gets at most
        // room / 5.04. The minimum of 1 avoids dividing by zero for an empty word.
        const float wordFont = std::min(
            font, room / (0.56f * static_cast<float>(std::max<std::size_t>(word.word.size(), 1))));
        d.captions.push_back({word.word,
                              {textLeft, r.minY() + r.size.height * 0.62f},
                              wordFont,
                              Align::Left,
                              kBlue});
        d.captions.push_back({"错" + std::to_string(word.wrong) + "次",
                              {r.maxX() - r.size.width * 0.05f, r.minY() + r.size.height * 0.25f},
                              font * 0.7f,
                              Align::Right,
                              kRed});
        // The first word's count gives the full bar, 30% of the tile: with 12 as the most, 6 gives
        // half of that. The cap holds the bar to this length even if a later count is larger, and
        // the minimum of 1 protects the division.
        const float barWidth = r.size.width * 0.3f *
                               static_cast<float>(std::min(word.wrong, std::max(most, 1))) /
                               static_cast<float>(std::max(most, 1));
        // At least 6 units wide, so a rarely missed word still shows a bar.
        d.marks.push_back({{textLeft, r.minY() + r.size.height * 0.18f, std::max(barWidth, 6.0f),
                            r.size.height * 0.12f},
                           kRed});
    }
    return d;
}
