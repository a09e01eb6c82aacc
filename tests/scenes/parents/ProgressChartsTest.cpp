/*
 * Feeds hand-made ProgressSummary values to ProgressCharts and inspects the ChartDrawing that
 * comes back, so no scene has to run. The summaries start as an empty month ending on 2025-05-30,
 * and each test fills in only what it needs. Captions are looked up by text, while bars, joining
 * lines, stars and hotspots are counted or measured.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "scenes/parents/ProgressCharts.h"

namespace {

const engine::Size kSize(1800, 960);

// The whole caption must equal the text, so a longer caption that merely contains it does not
// count.
bool says(const ChartDrawing& d, const std::string& text) {
    return std::any_of(d.captions.begin(), d.captions.end(),
                       [&](const ChartDrawing::Caption& c) { return c.text == text; });
}

ProgressSummary month() {
    ProgressSummary s;
    s.days = ProgressSummary::LastDays("2025-05-30", ProgressSummary::kDays);
    return s;
}

TEST(ProgressCharts, AxisStepsAndMinutes) {
    // The pairs sit on both sides of a change of step: 4 is covered by four steps of 1, but 5
    // needs steps of 2, and 9 is past 4 * 2 and needs 5.
    const std::pair<int, int> steps[] = {{0, 1},  {4, 1},   {5, 2},   {8, 2},   {9, 5},
                                         {20, 5}, {21, 10}, {40, 10}, {41, 20}, {399, 100}};
    for (const auto& [max, step] : steps) {
        EXPECT_EQ(ProgressCharts::NiceStep(max), step) << max;
        // Four steps must reach the largest value: 41 gets 4 * 20 = 80, and 399 gets 4 * 100 =
        // 400.
        EXPECT_GE(ProgressCharts::NiceStep(max) * 4, max);
    }
    EXPECT_EQ(ProgressCharts::Minutes(0), 0);
    // A few seconds still count as one minute; beyond that the nearest minute is taken, so 89
    // seconds give 1 and 91 give 2.
    EXPECT_EQ(ProgressCharts::Minutes(5), 1);
    EXPECT_EQ(ProgressCharts::Minutes(89), 1);
    EXPECT_EQ(ProgressCharts::Minutes(91), 2);
}

// One bar per day with something in it, each as tall as its share of the axis; a month of
// nothing says so.
TEST(ProgressCharts, DayBarsFollowTheDays) {
    ProgressSummary s = month();
    EXPECT_TRUE(says(ProgressCharts::WordsPerDay(s, kSize), "最近30天还没有学习记录"));
    // Index 0 is the oldest day and 29 the last, so the bar of 8 words stands left of the bar of 4
    // and is twice as tall.
    s.days[0].wordsLearned = 8;
    s.days[29].wordsLearned = 4;
    s.days[29].seconds = 125;
    const ChartDrawing words = ProgressCharts::WordsPerDay(s, kSize);
    ASSERT_EQ(words.boxes.size(), 2u);
    EXPECT_NEAR(words.boxes[0].rect.size.height, 2 * words.boxes[1].rect.size.height, 0.01);
    EXPECT_LT(words.boxes[0].rect.minX(), words.boxes[1].rect.minX());
    EXPECT_TRUE(says(words, "今天"));
    // Five days before the last day, which is index 24.
    EXPECT_TRUE(says(words, "05-25"));
    const ChartDrawing minutes = ProgressCharts::MinutesPerDay(s, kSize);
    // Only the last day has seconds, so the words of day 0 give no bar here.
    ASSERT_EQ(minutes.boxes.size(), 1u);
}

TEST(ProgressCharts, ScoresStarsAndWrongWords) {
    ProgressSummary s = month();
    EXPECT_TRUE(says(ProgressCharts::Scores(s, kSize), "还没有单词测试或试卷的成绩"));
    s.scores = {{"2025-05-01", 60, false}, {"2025-05-02", 90, true}, {"2025-05-03", 100, false}};
    const ChartDrawing scores = ProgressCharts::Scores(s, kSize);
    // The axis ends at full marks, where a score of 100 is drawn.
    EXPECT_TRUE(says(scores, "100"));
    EXPECT_TRUE(says(scores, "75"));
    EXPECT_FALSE(says(scores, "200"));
    // The two word tests are joined; the paper stands alone.
    std::size_t joins = 0;
    // A thickness of 5 tells the line joining two scores from the other lines of the drawing.
    for (const auto& line : scores.lines) {
        joins += line.thickness == 5 ? 1 : 0;
    }
    EXPECT_EQ(joins, 1u);

    s.units = {{true, 0, 3}, {true, 1, 1}, {false, 0, 0}};
    const ChartDrawing units = ProgressCharts::UnitStars(s, kSize);
    // Three stars are drawn for each of the 3 units, earned or not; the earned ones are 3 + 1 + 0
    // = 4.
    ASSERT_EQ(units.stars.size(), 9u);
    EXPECT_EQ(std::count_if(units.stars.begin(), units.stars.end(),
                            [](const ChartDrawing::Star& star) { return star.earned; }),
              4);
    EXPECT_TRUE(says(units, "上册"));
    EXPECT_TRUE(says(units, "下册"));

    EXPECT_TRUE(ProgressCharts::WrongWords(s, kSize, {330, 160}).hotspots.empty());
    // The counts run from 30 down to 6; of these 25 words only 20 get a hotspot.
    for (int i = 0; i < 25; ++i) {
        s.wrongWords.push_back({"w" + std::to_string(i), 30 - i});
    }
    const ChartDrawing wrong = ProgressCharts::WrongWords(s, kSize, {330, 160});
    ASSERT_EQ(wrong.hotspots.size(), 20u);
    EXPECT_TRUE(says(wrong, "错30次"));
    for (const auto& spot : wrong.hotspots) {
        EXPECT_GE(spot.minX(), 0);
        EXPECT_GE(spot.minY(), 0);
        EXPECT_LE(spot.maxX(), kSize.width);
        EXPECT_LE(spot.maxY(), kSize.height);
    }
}

}  // namespace
