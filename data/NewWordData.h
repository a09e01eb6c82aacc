#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/DatabaseHandle.h"
#include "data/SWord.h"

// The child's new-word book of one textbook. The English words are kept in the settings store
// as "word|word|" under "NewWord" + book key; the full records are looked up again in the
// book's word file and the example file at every start. The store owns both database handles
// from LoadNewWord on and closes them when it goes.
class NewWordData {
  public:
    NewWordData() = default;

    void SetSaveNewWordName(const std::string& bookKey);
    const std::string& saveKey() const { return saveKey_; }

    // Takes both handles. False when there is no word database; otherwise the book is rebuilt
    // from the settings store.
    bool LoadNewWord(DatabaseHandle wordDb, DatabaseHandle exampleDb);

    bool CheckNewWord(const std::string& word) const;
    // False when the word is not in the book's word file or has no example sentence.
    bool AddNewWord(const std::string& word);
    void DeleteNewWord(const std::string& word);
    // Told of every word DeleteNewWord takes out of the book (by hand, or remembered), after
    // the stored text has been written.
    void setOnDeleted(std::function<void(const std::string&)> onDeleted) {
        onDeleted_ = std::move(onDeleted);
    }

    void AddSaveNewWordData(const std::string& key);
    void DeleteSaveNewWordData(const std::string& key);

    const std::vector<SWord>& words() const { return words_; }
    const std::vector<std::string>& keys() const { return keys_; }
    sqlite3* wordDatabase() const { return wordDb_.get(); }
    sqlite3* exampleDatabase() const { return exampleDb_.get(); }

    // Text helpers of the word data.
    static std::string DeleteStrNull(const std::string& text);
    // '|' + two hexadecimal digits stands for one byte; the bytes are GBK, returned as UTF-8.
    static std::string Decoding(const std::string& text);
    // The text before its first '&'.
    static std::string getStringWordPH(const std::string& text);

  private:
    void store(const std::string& text);

    std::vector<SWord> words_;
    std::vector<std::string> keys_;
    DatabaseHandle wordDb_;
    DatabaseHandle exampleDb_;
    std::string saveKey_ = "NewWord";
    std::function<void(const std::string&)> onDeleted_;
};
