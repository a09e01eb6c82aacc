#pragma once

#include <string>
#include <vector>

// A small textbook written as the four databases the word data reads: "ovra.db", the book's
// "<n>.db" and "<n>l.db", and "liju.db", with the columns where the loader looks for them.
// Texts are given as UTF-8 and stored in the databases' own encodings.
struct FixtureWord {
    std::string word;
    std::string meaning;  // may hold "&" and a tail, which the loader cuts off
    std::string phonetic;
};

struct FixtureListening {
    std::string sentence;  // stored as Base64
    std::string second;
};

struct FixtureExample {
    std::string word;
    std::string sentence;
    std::string translation;
};

struct FixtureBook {
    std::string seriesTitle = "Veltaro英语";
    int bookNumber = 3;
    int upId = 8;  // the down volume is upId + 1
    std::string upTitle = "三年级上册";
    std::string downTitle = "三年级下册";
    // -1: the number of units given below.
    int upUnitCount = -1;
    int downUnitCount = -1;
    std::vector<std::vector<FixtureWord>> upUnits;
    std::vector<std::vector<FixtureWord>> downUnits;
    std::vector<std::vector<FixtureListening>> upListening;
    std::vector<std::vector<FixtureListening>> downListening;
    std::vector<FixtureExample> examples;
    // Unit themes; with none given the word file has no unit table, as older files do.
    std::vector<std::string> upUnitTitles;
    std::vector<std::string> downUnitTitles;
    bool writeListeningFile = true;
    bool writeExampleFile = true;
    // Indexes on the looked-up columns, as a packaged book has them.
    bool indexes = true;

    // Writes the files into dir (created if needed), replacing any there. False on failure.
    bool write(const std::string& dir) const;

    std::string wordFileName() const { return std::to_string(bookNumber) + ".db"; }
    std::string listeningFileName() const { return std::to_string(bookNumber) + "l.db"; }

    // The '|XX' form of the GBK bytes of a UTF-8 text; with allBytes ASCII is encoded too.
    static std::string encode(const std::string& utf8, bool allBytes = false);

    // Two volumes of three units each with examples and listening items.
    static FixtureBook small();
    // units × wordsPerUnit distinct words in the up volume (and as many in the down one),
    // every word with an example.
    static FixtureBook generated(int units, int wordsPerUnit);
};
