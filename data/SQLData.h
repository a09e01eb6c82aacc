#pragma once

#include <string>
#include <vector>

#include "data/AccountData.h"
#include "data/DatabaseHandle.h"
#include "data/NewWordData.h"
#include "data/NewWordReview.h"
#include "data/SSelect.h"
#include "data/SWord.h"

// Everything the learning screens know about the textbook: both volumes' units and listening
// items, the unit and word being worked on, the words answered wrongly, the answer choices,
// the spelling tiles and the sounds. Read once at creation from the packaged databases, which
// are copied into the writable folder on first use and never written.
class SQLData : public AccountData {
  public:
    SQLData();
    ~SQLData() override = default;
    SQLData(const SQLData&) = delete;
    SQLData& operator=(const SQLData&) = delete;

    // The database file of that name in the writable folder, copied there from the package if
    // it is not there yet; for an imported book, the file in the book's folder as it lies.
    // Null (and a log line) when it cannot be opened.
    static DatabaseHandle OpenDB(const std::string& name);
    // The folder of the imported book the word data reads ("" the built-in book); set by
    // the book shelf, which also puts it first among the search folders.
    static void SetBookFolder(const std::string& folder);
    static const std::string& BookFolder();
    // Everything read again from the databases of the book now set, in place: scenes keep
    // their pointer, the account record stays as it is.
    void ReloadBook();
    // Whether the databases in `folder` load as a whole book (both volumes with every unit
    // and its listening items); `key` receives its book key. The current book is untouched.
    static bool CheckBook(const std::string& folder, std::string& key);

    // The theme of unit `unit` (0-based) of a volume, "" when the word file names none.
    std::string getUnitTitle(bool up, int unit) const;
    int getBookUpUnitWordNum(int unit) const;
    int getBookDownUnitWordNum(int unit) const;
    // Word i of the second unit (unit index 1) of that volume.
    SWord getBookUpWordData(int i) const;
    SWord getBookDownWordData(int i) const;
    SWord getWordData(int i) const;
    SWord getWordHearingData(int i) const;

    void setWordBookNum(int n);
    bool XueWordNext();
    bool XueWordUp();
    // The name is UTF-8; a GBK name (the older built-in texts) is converted.
    void setXueUnitName(const std::string& name);
    void OpenUnitXue(int unit);
    void OpenUnitXue(const std::vector<SWord>& words, const std::string& name);
    // 0 when the next unit was opened, 1 when there is none.
    int OpenNextUnitXue();
    bool CanOpenNextUnit() const;
    void OpenErrorWord();
    void AddErrorWord(const SWord& word);
    void ClearErrorWord();

    // Each fills the four outputs with the choices and returns the 1-based place of the
    // correct one. correctIndex is the index of the correct word in its list.
    int setSelectedSubject(int correctIndex, const std::string& answer, std::string& a1,
                           std::string& a2, std::string& a3, std::string& a4);
    int setSelectedSubjectLiju(int correctIndex, const std::string& answer, std::string& a1,
                               std::string& a2, std::string& a3, std::string& a4);
    int setSelectedSubjectExplain(int correctIndex, SWord answer, std::string& a1, std::string& a2,
                                  std::string& a3, std::string& a4);
    int setSelectedSubjectTestHearing(int correctIndex, SWord answer, std::string& a1,
                                      std::string& a2, std::string& a3, std::string& a4);
    std::vector<SSelect> setSelectedSubjectCh(const std::string& word);

    void PlayButtonDownSound1() const;
    void PlayButtonDownSound2() const;
    // Pronunciations play whatever the effect switch says: they are the lesson, not decoration.
    void playSoundEnglish(const std::string& text) const;
    void playSoundEnglishLiJu(const std::string& text) const;
    void playSoundEnglishListen(const std::string& text) const;
    // The file names the three players use.
    static std::string soundEnglishPath(const std::string& text);
    static std::string soundEnglishLiJuPath(const std::string& text);
    static std::string soundEnglishListenPath(const std::string& text);

    NewWordData newWords;
    // The new-word book's review schedules and its two switches; follows newWords.
    NewWordReview review;
    std::string seriesTitle;
    std::string bookName;
    std::string gradeName;
    std::string upTitle;
    std::string downTitle;
    std::string bookKey;
    std::string upCode;
    std::string downCode;
    int upHearingUnitCount = 0;
    int downHearingUnitCount = 0;
    std::string upHearingCode;
    std::string downHearingCode;
    // Only the units that loaded: reading a volume stops at its first unit without rows.
    std::vector<std::vector<SWord>> upUnits;
    std::vector<std::vector<SWord>> downUnits;
    std::vector<std::vector<SWord>> upHearingUnits;
    std::vector<std::vector<SWord>> downHearingUnits;
    std::vector<std::string> upUnitTitles;
    std::vector<std::string> downUnitTitles;
    std::vector<SWord> currentWords;
    std::vector<SWord> currentHearingWords;
    std::string currentUnitName;
    int currentWordIndex = 0;
    int currentUnitIndex = 0;
    std::vector<SSelect> selections;
    std::vector<SWord> errorWords;
    int selectedGame = 0;

  private:
    void LoadSQLData();
    void LoadTestHearingData();
    void SetBookSQLNameID();
    void ParsingBookName();

    const std::vector<std::vector<SWord>>& currentUnits() const;
    const std::vector<std::vector<SWord>>& currentHearingUnits() const;
    int currentUnitCount() const;

    DatabaseHandle hearingDb_;
};

SQLData* GetSQLData();
void ReleaseGetSQLData();
// The word data if it has been made, else null; makes nothing.
SQLData* FindSQLData();
