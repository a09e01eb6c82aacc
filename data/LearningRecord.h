#pragma once

#include <string>
#include <vector>

#include "data/StudyEvent.h"

struct sqlite3;
struct sqlite3_stmt;

// One child's learning record: every event of the study hub with its time, in a SQLite file of
// the profile's writable folder (never in the settings store). Every event is committed before
// add() returns, in WAL mode, so a crash or a kill loses at most the event being written (a
// power cut, the last events not yet on the disk: see openFile). A file SQLite cannot read is
// set aside (renamed *.corrupt-<time>) and a fresh one started. Several records may be open at
// once (the parents' area reads every child's); main thread only.
class LearningRecord {
  public:
    static constexpr const char* kFileName = "record.db";

    // A calendar day in local time, "2026-12-25", and an amount for it.
    struct DayAmount {
        std::string day;
        int amount = 0;

        bool operator==(const DayAmount&) const = default;
    };
    struct WrongWord {
        std::string bookKey;
        std::string word;
        int wrong = 0;
        int right = 0;
        long long lastWrongAt = 0;

        bool operator==(const WrongWord&) const = default;
    };

    LearningRecord() = default;
    ~LearningRecord();
    LearningRecord(const LearningRecord&) = delete;
    LearningRecord& operator=(const LearningRecord&) = delete;

    // Creates the file when it is missing. False (logged) when no usable file can be had.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }

    // False (logged) when not open or the write failed; the caller goes on either way.
    bool add(const StudyEvent& event);

    // --- reading ----------------------------------------------------------------------------
    // `days` entries, oldest first, ending with the day of `now` (seconds since 1970):
    // distinct words studied on each day.
    std::vector<DayAmount> wordsLearnedPerDay(int days, long long now) const;
    // The same days, with the seconds spent: the gaps between consecutive events of a day,
    // each counted up to kIdleSeconds (a longer gap is a break, of which kIdleSeconds count).
    std::vector<DayAmount> secondsSpentPerDay(int days, long long now) const;
    static constexpr int kIdleSeconds = 120;
    // The results of the word and listening tests and of the papers, oldest first.
    std::vector<StudyEvent> scores(long long since = 0) const;
    // The best score of that kind and place for the unit; -1 when there is none.
    int bestScore(const StudyUnit& unit, StudyKind kind, StudyPlace place) const;
    // The words most often answered wrong, most first (ties: latest wrong first).
    std::vector<WrongWord> mostOftenWrong(int count) const;
    // Every event, oldest first (the export).
    std::vector<StudyEvent> events(long long since = 0) const;
    int eventCount() const;

  private:
    // SQLITE_OK or the SQLite result code of what failed.
    int openFile(const std::string& path);
    bool setAside(const std::string& path);
    // `days` days ending with the day of `now`, each with amount 0; from/to: the first day's
    // start and the last day's end.
    static std::vector<DayAmount> emptyDays(int days, long long now, long long* from,
                                            long long* to);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    std::string path_;
};

// The record of the profile in use, in the writable folder, opened on first use and told
// every event of the study hub. Released (and so closed and unsubscribed) when the profile
// changes and at the end of the program.
LearningRecord* GetLearningRecord();
void ReleaseLearningRecord();
// The record of the profile in use if it is open, else null; opens nothing.
LearningRecord* FindLearningRecord();
