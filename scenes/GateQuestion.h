#pragma once

#include <string>

// The question of the parental gate: the sum of two two-digit numbers whose ones carry,
// written in Chinese number words ("四十七 加 三十八 等于几？"). A grown-up reads and adds it
// in a few seconds; a young child can read neither the words as numbers nor do the carry.
class GateQuestion {
  public:
    // A new question, never the same pair as `previous` (the last one asked).
    static GateQuestion next(const GateQuestion& previous);
    // 0 ... 999 in words: 十七, 四十, 一百零五, 一百二十; digits for anything else.
    static std::string chineseNumber(int n);

    GateQuestion() = default;
    GateQuestion(int first, int second) : first_(first), second_(second) {}

    int first() const { return first_; }
    int second() const { return second_; }
    int answer() const { return first_ + second_; }
    // UTF-8.
    std::string text() const;

    bool operator==(const GateQuestion& other) const = default;

  private:
    int first_ = 0;
    int second_ = 0;
};
