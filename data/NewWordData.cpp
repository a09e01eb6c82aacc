/*
 * Keeps a book of new words in two forms: the full entries in words_, looked up in two databases,
 * and their keys, stored in the settings as text with a '|' after each. SetSaveNewWordName() must
 * come before LoadNewWord(), which reads the text under that name. Adding and deleting change the
 * list in memory first and write the settings at once, so there is no separate saving step.
 */
#include "data/NewWordData.h"

#include <algorithm>

#include "common/Base16.h"
#include "common/TextUtil.h"
#include "data/ReadTransaction.h"
#include "data/Statement.h"
#include "engine/core/Log.h"
#include "engine/io/Settings.h"

namespace {

// Longer text is cut, not refused. A coded byte takes three characters, so fully coded text meets
// the input limit first and plain text the 255-byte limit.
constexpr size_t kMaxEncodedInput = 511;
constexpr size_t kMaxDecodedBytes = 255;
constexpr size_t kMaxCutInput = 511;

// The columns of "select *" are read by position, so reordering the columns of either table would
// change which field lands where.
constexpr const char* kFindWord = "select * from word where Format=?1;";
constexpr const char* kFindExample = "select * from word where Word=?1;";

// The last key gets its '|' too, because loading takes only pieces that end in one.
std::string joinKeys(const std::vector<std::string>& keys) {
    std::string text;
    for (const auto& key : keys) {
        text += key;
        text += '|';
    }
    return text;
}

}  // namespace

void NewWordData::SetSaveNewWordName(const std::string& bookKey) {
    saveKey_ = "NewWord" + bookKey;
}

bool NewWordData::LoadNewWord(DatabaseHandle wordDb, DatabaseHandle exampleDb) {
    wordDb_ = std::move(wordDb);
    exampleDb_ = std::move(exampleDb);
    if (!wordDb_) {
        return false;
    }
    words_.clear();
    keys_.clear();
    std::string stored = engine::Settings::instance().getString(saveKey_, "");
    size_t start = 0;
    // "cat|dog|ca" gives the keys "cat" and "dog"; the unfinished "ca" is dropped.
    for (size_t bar = stored.find('|'); bar != std::string::npos; bar = stored.find('|', start)) {
        keys_.push_back(stored.substr(start, bar - start));
        start = bar + 1;
    }

    ReadTransaction wordRead(wordDb_.get());
    ReadTransaction exampleRead(exampleDb_.get());
    Statement findWord(wordDb_.get(), kFindWord);
    Statement findExample(exampleDb_.get(), kFindExample);
    for (const auto& key : keys_) {
        // A key not found in the database is not shown but stays in keys_, so a later deletion
        // writes it back with the rest.
        if (!findWord.reset().bind(1, key).step()) {
            continue;
        }
        SWord record;
        record.word = findWord.text(2);
        record.meaning = getStringWordPH(Decoding(findWord.text(5)));
        record.phonetic = findWord.text(7);
        // A word without its example stays in the stored text, out of sight but not lost.
        if (!findExample.reset().bind(1, record.word).step()) {
            continue;
        }
        record.example = findExample.text(3);
        record.exampleMeaning = findExample.text(4);
        words_.push_back(std::move(record));
    }
    return true;
}

bool NewWordData::CheckNewWord(const std::string& word) const {
    return std::any_of(words_.begin(), words_.end(),
                       [&](const SWord& entry) { return entry.word == word; });
}

bool NewWordData::AddNewWord(const std::string& word) {
    if (!wordDb_ || !exampleDb_) {
        return false;
    }
    if (word.find('|') != std::string::npos) {
        engine::log("new-word book: '%s' cannot be kept, '|' separates the stored words",
                    word.c_str());
        return false;
    }
    Statement findWord(wordDb_.get(), kFindWord);
    if (!findWord.bind(1, word).step()) {
        return false;
    }
    SWord record;
    record.word = findWord.text(2);
    record.meaning = getStringWordPH(Decoding(findWord.text(5)));
    record.phonetic = findWord.text(7);
    engine::log("strFormat:%s", record.word.c_str());
    engine::log("strPH:%s", record.meaning.c_str());
    engine::log("strPhonetic:%s", record.phonetic.c_str());

    // Both lookups come before the entry is added, so a word without an example leaves the book
    // and the settings unchanged.
    Statement findExample(exampleDb_.get(), kFindExample);
    if (!findExample.bind(1, record.word).step()) {
        return false;
    }
    // Taken as stored, as at start-up, so the book shows the same example before and after
    // a restart.
    record.example = findExample.text(3);
    record.exampleMeaning = findExample.text(4);
    words_.push_back(std::move(record));
    AddSaveNewWordData(word);
    return true;
}

void NewWordData::DeleteNewWord(const std::string& word) {
    auto found = std::find_if(words_.begin(), words_.end(),
                              [&](const SWord& entry) { return entry.word == word; });
    if (found == words_.end()) {
        return;
    }
    words_.erase(found);
    DeleteSaveNewWordData(word);
    // Called last, when the list and the settings have already changed; a word that is not in the
    // book causes no call.
    if (onDeleted_) {
        onDeleted_(word);
    }
}

void NewWordData::AddSaveNewWordData(const std::string& key) {
    if (key.find('|') != std::string::npos) {
        engine::log("new-word book: '%s' cannot be kept, '|' separates the stored words",
                    key.c_str());
        return;
    }
    keys_.push_back(key);
    std::string stored = engine::Settings::instance().getString(saveKey_, "");
    // A piece after the last '|' was never a key; appending to it would merge it with the new
    // word and lose both at the next start.
    size_t lastBar = stored.rfind('|');
    // "cat|do" is cut back to "cat|", and adding "dog" then stores "cat|dog|".
    stored.resize(lastBar == std::string::npos ? 0 : lastBar + 1);
    store(stored + key + "|");
}

void NewWordData::DeleteSaveNewWordData(const std::string& key) {
    auto found = std::find(keys_.begin(), keys_.end(), key);
    if (found != keys_.end()) {
        keys_.erase(found);
    }
    store(joinKeys(keys_));
}

void NewWordData::store(const std::string& text) {
    engine::Settings::instance().setString(saveKey_, text);
}

// Drops space characters only; tabs, line breaks and zero bytes stay.
std::string NewWordData::DeleteStrNull(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (c != ' ') {
            result.push_back(c);
        }
    }
    return result;
}

std::string NewWordData::Decoding(const std::string& text) {
    if (text.empty()) {
        return "";
    }
    size_t length = std::min(text.size(), kMaxEncodedInput);
    std::string gbk;
    gbk.reserve(std::min(length, kMaxDecodedBytes));
    for (size_t i = 0; i < length && gbk.size() < kMaxDecodedBytes; ++i) {
        unsigned char byte = 0;
        // A '|' with two hex digits after it stands for one byte, so "|41b" becomes "Ab". A '|'
        // without a valid pair, or too near the end, is copied as it is.
        if (text[i] == '|' && i + 2 < length && Base16::decode(text.data() + i + 1, 2, &byte)) {
            gbk.push_back(static_cast<char>(byte));
            i += 2;
            continue;
        }
        gbk.push_back(text[i]);
    }
    // Converted only when complete, since the two bytes of one GBK character may come from
    // separate codes.
    return gbk2utf8(gbk);
}

std::string NewWordData::getStringWordPH(const std::string& text) {
    std::string_view input(text.data(), std::min(text.size(), kMaxCutInput));
    // Keeps what stands before the first '&': "n. cat&more" gives "n. cat". Without one, find()
    // returns npos and the whole input, at most 511 bytes, is kept.
    return std::string(input.substr(0, input.find('&')));
}
