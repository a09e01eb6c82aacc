#pragma once

#include <string>

// What the child did, as the screens report it to the study hub (`StudyEvents`) and as the
// learning record keeps it. The numeric values are stored in the record: never renumber.
enum class StudyKind {
    WordStudied = 0,    // a word's four learning screens were worked through
    AnswerGiven = 1,    // one answer, right or wrong, with the time it took
    UnitFinished = 2,   // the learning scene reached the end of a unit's list
    TestFinished = 3,   // a word or listening test showed its result; score 0-100
    PaperFinished = 4,  // an exam paper was handed in; score as the paper counts it
    GameFinished = 5,   // a balloon or mole game ended; score as the game counts it
};

// Where it happened.
enum class StudyPlace {
    Learning = 0,
    WordTest = 1,
    ListeningTest = 2,
    Paper = 3,
    BalloonGame = 4,
    MoleGame = 5,
};

// The unit worked on, with the keys the settings store uses for it: the book key of the word
// data ("3-6"), the volume (true = up) and the 0-based unit index as in "XueUnitWord-%d-%d".
// unit is -1 for lists that are not a unit of the book (the new-word book, the wrong words
// of a unit repeated, an exam paper).
struct StudyUnit {
    std::string bookKey;
    bool up = true;
    int unit = -1;

    bool operator==(const StudyUnit&) const = default;
};

struct StudyEvent {
    StudyKind kind = StudyKind::AnswerGiven;
    StudyPlace place = StudyPlace::Learning;
    StudyUnit unit;
    // The English word (a listening entry's sentence), or the paper's name for a paper.
    std::string item;
    bool right = false;
    // How long the answer took, from the question shown to the answer given.
    int millis = 0;
    int score = 0;
    // Seconds since 1970; the hub stamps the time of publishing when it is 0.
    long long at = 0;

    bool operator==(const StudyEvent&) const = default;
};

// The names the record's export uses ("answer", "word test", ...); "" for a value out of
// range.
const char* StudyKindName(StudyKind kind);
const char* StudyPlaceName(StudyPlace place);
