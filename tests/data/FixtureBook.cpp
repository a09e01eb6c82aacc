/*
 * Writes a FixtureBook as SQLite files that the word data can load. FixtureBook::write creates one
 * file after another, each through its own Writer, which holds a transaction open for its
 * lifetime. The encoded volume title links the tables: it stands in the curriculum row and again
 * in each word, unit title or listening row of that volume. Errors gather in the Writer and are
 * collected into the result of write. The two factory methods only fill the struct; nothing
 * reaches the disk until write is called.
 */
#include "tests/data/FixtureBook.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>

#include "common/Base64.h"
#include "common/TextUtil.h"

namespace {

// Owns one database from a fresh file to commit and close. After the first failure ok_ stays false
// and later calls do nothing, so callers need to look at ok() only once, at the end.
class Writer {
  public:
    explicit Writer(const std::string& path) {
        std::error_code ec;
        // An older file would make CREATE TABLE fail. The error code lets a missing file pass.
        std::filesystem::remove(path, ec);
        ok_ = sqlite3_open(path.c_str(), &db_) == SQLITE_OK;
        // One transaction for the whole file spares a commit per row, which matters for large
        // generated books.
        exec("PRAGMA journal_mode=DELETE; BEGIN;");
    }
    ~Writer() {
        // After a failure exec does nothing, so closing drops the unfinished transaction instead
        // of committing half a book.
        exec("COMMIT;");
        // A handle may exist even when opening failed, and closing a null one does nothing.
        sqlite3_close(db_);
    }
    bool ok() const { return ok_; }

    void exec(const char* sql) {
        if (ok_ && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "fixture: %s: %s\n", sqlite3_errmsg(db_), sql);
            ok_ = false;
        }
    }

    // Inserts one row; values bound as text, "#n" for an integer n.
    void row(const char* sql, const std::vector<std::string>& values) {
        sqlite3_stmt* stmt = nullptr;
        if (!ok_ || sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            ok_ = false;
            return;
        }
        // SQLite counts parameters from 1, so value 0 fills ?1.
        for (size_t i = 0; i < values.size(); ++i) {
            const std::string& v = values[i];
            int index = static_cast<int>(i + 1);
            // "#8" is bound as the integer 8. A text value must therefore not begin with '#', or
            // std::stoi would be given the rest of it.
            if (!v.empty() && v[0] == '#') {
                sqlite3_bind_int(stmt, index, std::stoi(v.substr(1)));
            } else {
                // SQLITE_TRANSIENT has SQLite take its own copy. Binding, not pasting into the
                // SQL, is what lets words such as "o'clock" through.
                sqlite3_bind_text(stmt, index, v.data(), static_cast<int>(v.size()),
                                  SQLITE_TRANSIENT);
            }
        }
        ok_ = sqlite3_step(stmt) == SQLITE_DONE && ok_;
        // Finalized after a failed step too, since an open statement would keep sqlite3_close from
        // closing the database.
        sqlite3_finalize(stmt);
    }

  private:
    sqlite3* db_ = nullptr;
    bool ok_ = false;
};

// Marks a number for Writer::row: num(8) gives "#8", bound there as an integer.
std::string num(int n) {
    std::string text = std::to_string(n);
    text.insert(text.begin(), '#');
    return text;
}

// Any count from 0 up is stored as given, even if it disagrees with the units written; a negative
// one takes the real number.
int countOr(int given, size_t actual) {
    return given >= 0 ? given : static_cast<int>(actual);
}

}  // namespace

std::string FixtureBook::encode(const std::string& utf8, bool allBytes) {
    std::string gbk = utf82gbk(utf8);
    std::string text;
    // Room for the bar, two hexadecimal digits and the closing NUL.
    char hex[4];
    // The bytes must be unsigned, or those from 0x80 up would be negative, fail the comparison and
    // print as more than two digits.
    for (unsigned char c : gbk) {
        // "A" stays "A" by default and becomes "|41" with allBytes, while "三" is "|C8|FD" either
        // way.
        if (allBytes || c >= 0x80) {
            std::snprintf(hex, sizeof hex, "|%02X", c);
            text += hex;
        } else {
            text.push_back(static_cast<char>(c));
        }
    }
    return text;
}

bool FixtureBook::write(const std::string& dir) const {
    std::filesystem::create_directories(dir);
    bool ok = true;
    // All bytes are encoded for the volume titles, because these strings serve as the codes that
    // link the tables. The series title and the meanings keep their ASCII characters readable.
    std::string upCode = encode(upTitle, true);
    std::string downCode = encode(downTitle, true);
    {
        // The block ends the Writer's life, so this file is committed and closed before the next
        // one is begun.
        Writer w(dir + "/ovra.db");
        w.exec("CREATE TABLE main (ID TEXT, Title TEXT, Book INTEGER, UpID INTEGER);");
        w.row("INSERT INTO main VALUES (?1, ?2, ?3, ?4);",
              {"1", encode(seriesTitle), num(bookNumber), num(upId)});
        ok = ok && w.ok();
    }
    {
        Writer w(dir + "/" + wordFileName());
        w.exec("CREATE TABLE curriculum (ID INTEGER, Code TEXT, Units INTEGER);");
        w.exec(
            "CREATE TABLE word (ID INTEGER PRIMARY KEY, SME TEXT, EN TEXT, CA TEXT, Format TEXT, "
            "CN TEXT, Other TEXT, PH TEXT);");
        if (indexes) {
            w.exec(
                "CREATE INDEX word_unit ON word (SME, CA); CREATE INDEX word_format ON word "
                "(Format);");
        }
        // The ID is the UpID stored in ovra.db, and the down volume takes the next number: 8 and 9
        // with the defaults.
        w.row("INSERT INTO curriculum VALUES (?1, ?2, ?3);",
              {num(upId), upCode, num(countOr(upUnitCount, upUnits.size()))});
        w.row("INSERT INTO curriculum VALUES (?1, ?2, ?3);",
              {num(upId + 1), downCode, num(countOr(downUnitCount, downUnits.size()))});
        // Units are stored as text counted from one, so units[0] gets CA "1". The word goes into
        // both EN and Format, unencoded.
        auto volume = [&](const std::string& code, const auto& units) {
            for (size_t u = 0; u < units.size(); ++u) {
                for (const auto& word : units[u]) {
                    w.row(
                        "INSERT INTO word (SME, EN, CA, Format, CN, Other, PH) VALUES "
                        "(?1, ?2, ?3, ?4, ?5, ?6, ?7);",
                        {code, word.word, std::to_string(u + 1), word.word, encode(word.meaning),
                         "", word.phonetic});
                }
            }
        };
        volume(upCode, upUnits);
        volume(downCode, downUnits);
        // One title in either volume is enough to create the table; a volume without titles then
        // simply has no rows in it.
        if (!upUnitTitles.empty() || !downUnitTitles.empty()) {
            w.exec("CREATE TABLE unit (ID INTEGER PRIMARY KEY, SME TEXT, CA TEXT, Title TEXT);");
            auto titles = [&](const std::string& code, const std::vector<std::string>& list) {
                for (size_t u = 0; u < list.size(); ++u) {
                    w.row("INSERT INTO unit (SME, CA, Title) VALUES (?1, ?2, ?3);",
                          {code, std::to_string(u + 1), list[u]});
                }
            };
            titles(upCode, upUnitTitles);
            titles(downCode, downUnitTitles);
        }
        ok = ok && w.ok();
    }
    std::error_code ec;
    // Removed even when no new one will be written, so that writeListeningFile = false really
    // leaves the folder without the file.
    std::filesystem::remove(dir + "/" + listeningFileName(), ec);
    if (writeListeningFile) {
        Writer w(dir + "/" + listeningFileName());
        w.exec("CREATE TABLE curriculum (ID INTEGER, Code TEXT, Units INTEGER);");
        w.exec(
            "CREATE TABLE word (ID INTEGER PRIMARY KEY, Sentence TEXT, SME TEXT, CA TEXT, "
            "Text TEXT);");
        // Here the unit counts are always the real sizes; upUnitCount and downUnitCount affect the
        // word file alone.
        w.row("INSERT INTO curriculum VALUES (?1, ?2, ?3);",
              {num(upId), upCode, num(static_cast<int>(upListening.size()))});
        w.row("INSERT INTO curriculum VALUES (?1, ?2, ?3);",
              {num(upId + 1), downCode, num(static_cast<int>(downListening.size()))});
        auto volume = [&](const std::string& code, const auto& units) {
            for (size_t u = 0; u < units.size(); ++u) {
                for (const auto& item : units[u]) {
                    // Only the sentence is Base64; the second text is stored as plain UTF-8.
                    w.row("INSERT INTO word (Sentence, SME, CA, Text) VALUES (?1, ?2, ?3, ?4);",
                          {Base64::base64_encode(item.sentence), code, std::to_string(u + 1),
                           item.second});
                }
            }
        };
        volume(upCode, upListening);
        volume(downCode, downListening);
        ok = ok && w.ok();
    }
    std::filesystem::remove(dir + "/liju.db", ec);
    if (writeExampleFile) {
        Writer w(dir + "/liju.db");
        w.exec(
            "CREATE TABLE word (ID INTEGER PRIMARY KEY, Word TEXT, Other TEXT, Example TEXT, "
            "Translation TEXT);");
        if (indexes) {
            w.exec("CREATE INDEX example_word ON word (Word);");
        }
        // Examples carry no volume or unit and are tied to a word by its text alone.
        for (const auto& example : examples) {
            w.row("INSERT INTO word (Word, Other, Example, Translation) VALUES (?1, ?2, ?3, ?4);",
                  {example.word, "", example.sentence, example.translation});
        }
        ok = ok && w.ok();
    }
    return ok;
}

// The up volume has units of 4, 3 and 5 words, the down volume units of 3 and 2. The entries
// include special cases: a meaning with an "&" tail, an apostrophe, and a capital with a space.
// Examples exist for five words only, and the last unit of each volume has no listening items, so
// tests can also meet words and units without them.
FixtureBook FixtureBook::small() {
    FixtureBook book;
    book.upUnits = {
        {{"apple", "苹果&n.", "ˈæpl"},
         {"pen", "钢笔", "pen"},
         {"ruler", "尺子", "ˈruːlə"},
         {"o'clock", "点钟", "əˈklɒk"}},
        {{"cat", "猫", "kæt"}, {"dog", "狗", "dɒɡ"}, {"Ice cream", "冰淇淋", "aɪs kriːm"}},
        {{"red", "红色", "red"},
         {"blue", "蓝色", "bluː"},
         {"green", "绿色", "ɡriːn"},
         {"yellow", "黄色", "ˈjeləʊ"},
         {"black", "黑色", "blæk"}},
    };
    book.downUnits = {
        {{"one", "一", "wʌn"}, {"two", "二", "tuː"}, {"three", "三", "θriː"}},
        {{"bird", "鸟", "bɜːd"}, {"fish", "鱼", "fɪʃ"}},
    };
    book.upListening = {
        {{"Good morning", "早上好"}, {"What's this?", "这是什么？"}},
        {{"I like cats.", "我喜欢猫。"}},
    };
    book.downListening = {{{"How many?", "多少？"}}};
    book.examples = {
        {"apple", "I have an apple.", "我有一个苹果。"},
        {"pen", "This is my pen.", "这是我的钢笔。"},
        {"o'clock", "It's nine o'clock.", "九点了。"},
        {"cat", "The cat is cute.", "猫很可爱。"},
        {"one", "One, two, three.", "一，二，三。"},
    };
    return book;
}

// The words are built from volume, unit and position, such as "up0w0" and "down1w2", so none
// occurs twice. generated(2, 3) gives 12 words and 12 examples.
FixtureBook FixtureBook::generated(int units, int wordsPerUnit) {
    FixtureBook book;
    // Returns the units of one volume, but adds the examples straight to the shared list in book,
    // so both calls feed the same list.
    auto volume = [&](const char* prefix) {
        std::vector<std::vector<FixtureWord>> result(static_cast<size_t>(units));
        for (int u = 0; u < units; ++u) {
            for (int i = 0; i < wordsPerUnit; ++i) {
                std::string word =
                    std::string(prefix) + std::to_string(u) + "w" + std::to_string(i);
                result[static_cast<size_t>(u)].push_back({word, "练习单词的中文意思&n.", "ˈwɜːd"});
                book.examples.push_back(
                    {word, "This is the example sentence for " + word + ".", "这是例句。"});
            }
        }
        return result;
    };
    book.upUnits = volume("up");
    book.downUnits = volume("down");
    return book;
}
