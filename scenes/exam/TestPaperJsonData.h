#pragma once

#include <array>
#include <string>

// One question of an exam paper as its file gives it. Every text that named a picture holds
// the picture's local file name once the paper has been read.
struct TestPaperJsonData {
    // The kinds of "type"; 1, 2 and 3 are all choice questions.
    static constexpr int kChoiceFirst = 1;
    static constexpr int kChoiceLast = 3;
    static constexpr int kMatching = 4;
    static constexpr int kReading = 5;
    static constexpr int kOrdering = 6;
    static constexpr int kItems = 5;

    // 1-based place in the paper's array.
    int number = 0;
    // The body had at least one "#" (it is then laid out left-aligned).
    bool marked = false;
    int kind = 0;
    // The title's first line with its line break; empty for a title of one line.
    std::string instruction;
    std::string body;
    // "1" ... "5": options, pictures or prompts.
    std::array<std::string, kItems> items{};
    // "option": the correct item of a choice or reading question.
    int answer = 0;
    // "option1" ... "option5": the expected word of each slot.
    std::array<std::string, kItems> answers{};
    // "reading": the passage of a reading question.
    std::string passage;

    bool isChoice() const { return kind >= kChoiceFirst && kind <= kChoiceLast; }
    // A kind that gets a page and a score.
    bool isScored() const { return (kind >= kChoiceFirst && kind <= kOrdering); }
};
