/*
 * Loads one textbook from its SQLite files into memory and runs the study session on it: the open
 * unit, the current word, mistakes, answer choices, spelling tiles and sounds. The constructor
 * loads at once: ovra.db gives the book number, which names the word and listening files, and the
 * word and example handles end up with the new-word store. A failure before the words are read
 * ends the load and leaves the later members empty, so the accessors check their indexes. One
 * shared instance sits behind GetSQLData, and a static book folder, set before loading, decides
 * where the files are opened.
 */
#include "data/SQLData.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>

#include "common/Base64.h"
#include "common/TextUtil.h"
#include "data/ReadTransaction.h"
#include "data/Statement.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/AudioPlayer.h"
#include "engine/io/FileUtils.h"

namespace {

// The rows are read by column position, so the column order of these tables is part of the
// contract with the code below.
constexpr const char* kUnitQuery = "select * from word where SME=?1 and CA=?2;";
constexpr const char* kExampleQuery = "select * from word where Word=?1;";
constexpr const char* kCurriculumQuery = "select * from curriculum where ID=?1;";
constexpr const char* kHasUnitTitlesQuery =
    "select * from sqlite_master where type='table' and name='unit';";
constexpr const char* kUnitTitleQuery = "select * from unit where SME=?1 and CA=?2;";
constexpr size_t kMaxSoundName = 511;

// Static, because OpenDB needs it while the constructor is still running. An empty folder selects
// the packaged book; a set one must end in a slash, as file names are appended directly.
std::string& bookFolder() {
    static std::string folder;
    return folder;
}

std::unique_ptr<SQLData>& instance() {
    static std::unique_ptr<SQLData> data;
    return data;
}

bool fileReadable(const std::string& path) {
    return ::access(path.c_str(), R_OK) == 0;
}

// The packaged file, looked for in the search folders only: the writable folder holds the
// copy, never the original.
std::string packagedPath(const std::string& name, const std::string& copyPath) {
    // The first readable match in search order wins.
    for (const auto& dir : engine::FileUtils::instance().searchPaths()) {
        std::string candidate = dir + name;
        if (candidate != copyPath && fileReadable(candidate)) {
            return candidate;
        }
    }
    return "";
}

bool copyFromPackage(const std::string& name, const std::string& copyPath) {
    auto& files = engine::FileUtils::instance();
    std::string source = packagedPath(name, copyPath);
    if (source.empty()) {
        return false;
    }
    std::optional<std::string> bytes = files.readFile(source);
    // Written whole under a temporary name and renamed, so a copy cut short by a full disk or a
    // killed process never takes the place of the database.
    return bytes && files.writeFileAtomic(copyPath, *bytes);
}

// A copy cut short by an older program (or a failing disk) still opens in SQLite and fails
// only at the page that is missing; the header says how long the file must be.
bool looksWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[100] = {};
    // Fails for anything shorter than SQLite's 100-byte header, an empty file included.
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) {
        return false;
    }
    static const char kMagic[] = "SQLite format 3";
    if (std::string(reinterpret_cast<char*>(header), 15) != kMagic) {
        return false;
    }
    // Header numbers are big-endian: the bytes 00 00 01 02 give 258. Widening to unsigned 32 bits
    // before the shift keeps a high first byte out of the sign bit.
    auto be32 = [&](int at) {
        return (std::uint32_t{header[at]} << 24) | (std::uint32_t{header[at + 1]} << 16) |
               (std::uint32_t{header[at + 2]} << 8) | std::uint32_t{header[at + 3]};
    };
    // Two big-endian bytes: 10 00 in hex is 4096. The largest page size, 65536, does not fit and
    // is stored as 1.
    std::uint32_t pageSize = (std::uint32_t{header[16]} << 8) | header[17];
    if (pageSize == 1) {
        pageSize = 65536;
    }
    std::uint32_t pageCount = be32(28);
    // The page count holds only if the change counter at 24 equals the copy at 92 made when the
    // count was written; a writer that does not maintain the count leaves them different.
    bool countValid = pageCount != 0 && be32(24) == be32(92);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return false;
    }
    // Without a valid count the length cannot be judged and the file passes; a longer file passes
    // too. The product needs 64 bits: 1048576 pages of 4096 bytes are 2^32, which would wrap to 0.
    return !countValid ||
           static_cast<std::uint64_t>(info.st_size) >= std::uint64_t{pageCount} * pageSize;
}

// Returns the open handle, or null with the reason in `rc`. The checks made before SQLite is
// called set SQLite's own codes, so the caller logs one kind of number.
DatabaseHandle openCopy(const std::string& path, int& rc) {
    if (!fileReadable(path)) {
        rc = SQLITE_CANTOPEN;
        return nullptr;
    }
    if (!looksWhole(path)) {
        rc = SQLITE_CORRUPT;
        return nullptr;
    }
    sqlite3* raw = nullptr;
    // The word data lives on the main thread only, so SQLite's own locking is not needed.
    rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Takes ownership before rc is tested, so the handle of a failed open is closed as well.
    DatabaseHandle db(raw);
    if (rc != SQLITE_OK) {
        return nullptr;
    }
    // Opening is lazy; reading the schema proves the file is a database.
    rc = sqlite3_exec(db.get(), "select count(*) from sqlite_master;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return nullptr;
    }
    return db;
}

// Walks the text one character at a time: the lead byte gives the number of following bytes. C0,
// C1 and anything above F4 cannot start a character. An empty text is valid.
bool isValidUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        if (c < 0x80) {
            extra = 0;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
        } else {
            return false;
        }
        // A character cut off at the end: with E4 B8 alone, extra is 2 and 0 + 2 reaches the size
        // of 2.
        if (i + extra >= text.size() && extra > 0) {
            return false;
        }
        for (size_t k = 1; k <= extra; ++k) {
            // Following bytes must have the form 10xxxxxx.
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += extra + 1;
    }
    return true;
}

// Unit names are UTF-8 in this program; a name still in GBK (an older built-in text) is
// converted rather than shown as garbage.
std::string unitNameText(const std::string& name) {
    return isValidUtf8(name) ? name : gbk2utf8(name);
}

// The search goes on behind the inserted text, so a `with` that contains `what` is not replaced
// again. `what` must not be empty: it would match at every position and the loop would not end.
std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
    return text;
}

// The parameter is a copy, so lowering it in place leaves the caller's text alone.
std::string lowerCased(std::string text) {
    strlwr(text.data());
    return text;
}

// Reads the rows of one volume, unit by unit, until the first unit without rows.
template <typename MakeRecord>
std::vector<std::vector<SWord>> readUnits(Statement& units, const std::string& code, int count,
                                          MakeRecord makeRecord) {
    std::vector<std::vector<SWord>> result;
    for (int unit = 1; unit <= count; ++unit) {
        // One prepared statement serves all the units; it is reset and bound anew for each. Units
        // count from 1 in the database.
        units.reset().bind(1, code).bind(2, unit);
        std::vector<SWord> words;
        while (units.step()) {
            words.push_back(makeRecord(units));
        }
        if (words.empty()) {
            // Stopping at a gap keeps index u equal to database unit u + 1: with rows for units 1,
            // 2 and 4 the result has two entries.
            break;
        }
        result.push_back(std::move(words));
    }
    units.reset();
    return result;
}

// Unit themes came after the rest of the word file: a file without their table loads as
// before, with untitled units, and without a log line for the missing table.
std::vector<std::string> readUnitTitles(sqlite3* db, const std::string& code, int count) {
    std::vector<std::string> titles;
    Statement hasTable(db, kHasUnitTitlesQuery);
    if (!hasTable.step()) {
        return titles;
    }
    Statement title(db, kUnitTitleQuery);
    for (int unit = 1; unit <= count; ++unit) {
        // A unit without a title still gets an entry, an empty one, so the titles stay aligned
        // with the units.
        titles.push_back(title.reset().bind(1, code).bind(2, unit).step() ? title.text(3) : "");
    }
    return titles;
}

const SWord& noWord() {
    static const SWord empty;
    return empty;
}

SWord wordOfSecondUnit(const std::vector<std::vector<SWord>>& units, int i) {
    // The word index is checked against the unit it reads, and the unit must exist.
    if (units.size() < 2 || i < 0 || static_cast<size_t>(i) >= units[1].size()) {
        return noWord();
    }
    return units[1][static_cast<size_t>(i)];
}

// Gives 0 for a unit that does not exist, negative numbers included.
int wordCount(const std::vector<std::vector<SWord>>& units, int unit) {
    if (unit < 0 || static_cast<size_t>(unit) >= units.size()) {
        return 0;
    }
    return static_cast<int>(units[static_cast<size_t>(unit)].size());
}

using Pool = std::vector<std::vector<SWord>>;

// The shared rule of the four answer-choice builders.
int chooseAnswers(const std::vector<SWord>& pool, std::string SWord::*field, int correctIndex,
                  const std::string& answer, const Pool* fallbacks[3], std::string* out[4]) {
    // Built here and moved out at the end, so `answer` may be the same string as one of the
    // outputs.
    std::string choices[4];
    int place = 0;
    // Four different indexes need at least four words; with fewer, the redrawing below could not
    // end.
    if (pool.size() >= 4) {
        int drawn[4];
        for (int k = 0; k < 4; ++k) {
            bool repeated = true;
            while (repeated) {
                // Drawn again until the index differs from the ones before it. Indexes are
                // compared, not texts.
                drawn[k] = engine::randomInt(0, static_cast<int>(pool.size()) - 1);
                repeated = false;
                for (int j = 0; j < k; ++j) {
                    repeated = repeated || drawn[j] == drawn[k];
                }
            }
        }
        // If the right word is among the four drawn, the answer takes its place, so the word is
        // not offered a second time as a wrong choice. With indexes 7, 2, 9, 4 and correctIndex 9
        // the place is 2 and the function returns 3.
        place = -1;
        for (int k = 0; k < 4 && place < 0; ++k) {
            if (drawn[k] == correctIndex) {
                place = k;
            }
        }
        if (place < 0) {
            // The right word was not drawn: the answer replaces one of the four at random.
            place = engine::randomInt(0, 3);
        }
        for (int k = 0; k < 4; ++k) {
            choices[k] = k == place ? answer : pool[static_cast<size_t>(drawn[k])].*field;
        }
    } else {
        place = engine::randomInt(0, 3);
        std::string fillers[3];
        for (int f = 0; f < 3; ++f) {
            // Each filler has its own pool of units, so the caller decides which volumes the wrong
            // choices come from.
            const Pool& units = *fallbacks[f];
            int unit = engine::randomInt(0, static_cast<int>(units.size()) - 1);
            // A book without units (its databases failed) gives empty fillers, not a crash.
            if (unit < 0 || static_cast<size_t>(unit) >= units.size() ||
                units[static_cast<size_t>(unit)].empty()) {
                // The filler stays an empty string, and the four outputs are still all set.
                continue;
            }
            const auto& words = units[static_cast<size_t>(unit)];
            int word = engine::randomInt(0, static_cast<int>(words.size()) - 1);
            fillers[f] = words[static_cast<size_t>(word)].*field;
        }
        for (int k = 0, f = 0; k < 4; ++k) {
            // f moves on only where the answer is not placed, so the three fillers go to the three
            // other places in order.
            choices[k] = k == place ? answer : fillers[f++];
        }
    }
    for (int k = 0; k < 4; ++k) {
        *out[k] = std::move(choices[k]);
    }
    // Callers get the place counted from 1.
    return place + 1;
}

std::string makeDistractor() {
    static const char kCapitals[] = "QWERTYUIOPASDFGHJKLMNBVCXZ";
    static const char kSmall[] = "qwertyuopasdfghjklmnbvcxz";  // no 'i', as the tiles always had
    int letters = engine::randomInt(0, 100) <= 50 ? 1 : 2;
    bool capitals = engine::randomInt(0, 100) <= 50;
    std::string text;
    for (int k = 0; k < letters; ++k) {
        // The bounds are the last index of each string: 26 capitals, but 25 small letters. One
        // draw above fixes the case for the whole text, so a tile never mixes the two.
        text.push_back(capitals ? kCapitals[engine::randomInt(0, 25)]
                                : kSmall[engine::randomInt(0, 24)]);
    }
    return text;
}

}  // namespace

// The first call builds the object and with it reads the whole book; SetBookFolder has to come
// before that to have an effect on this load.
SQLData* GetSQLData() {
    if (!instance()) {
        instance() = std::make_unique<SQLData>();
    }
    return instance().get();
}

// Pointers from GetSQLData or FindSQLData are invalid after this, and the next GetSQLData loads
// the book again.
void ReleaseGetSQLData() {
    instance().reset();
}

// Never creates the object: null when there is none at the moment.
SQLData* FindSQLData() {
    return instance().get();
}

SQLData::SQLData() {
    LoadSQLData();
}

void SQLData::SetBookFolder(const std::string& folder) {
    bookFolder() = folder;
}

const std::string& SQLData::BookFolder() {
    return bookFolder();
}

// Loads the book in `folder` into a temporary object and tells whether its words and listening
// items are complete. The shared instance is not touched; the static folder is switched for the
// duration because OpenDB reads it. `key` is set even when the result is false, and may then be
// empty.
bool SQLData::CheckBook(const std::string& folder, std::string& key) {
    const std::string open = bookFolder();
    bookFolder() = folder;
    bool whole = false;
    {
        // The inner block destroys the temporary, and with it its databases, before the folder is
        // switched back.
        SQLData book;
        // readUnits stops at the first unit without rows, so reaching the declared count shows
        // that no unit is missing. A count of 0 is not complete.
        const auto complete = [](const std::vector<std::vector<SWord>>& units, int count) {
            return count > 0 && static_cast<int>(units.size()) == count &&
                   std::none_of(units.begin(), units.end(),
                                [](const std::vector<SWord>& unit) { return unit.empty(); });
        };
        // bookKey is set after the words are read, so an empty one means the load stopped early.
        whole = !book.bookKey.empty() && complete(book.upUnits, book.upUnitCount) &&
                complete(book.downUnits, book.downUnitCount) &&
                complete(book.upHearingUnits, book.upHearingUnitCount) &&
                complete(book.downHearingUnits, book.downHearingUnitCount);
        key = book.bookKey;
    }
    bookFolder() = open;
    return whole;
}

void SQLData::ReloadBook() {
    // Replaced first, so the old store is gone before the files are opened again.
    newWords = NewWordData();
    hearingDb_.reset();
    for (std::string* text :
         {&seriesTitle, &bookName, &gradeName, &upTitle, &downTitle, &bookKey, &upCode, &downCode,
          &upHearingCode, &downHearingCode, &currentUnitName}) {
        // bookName matters in particular: ParsingBookName leaves a name that is already set.
        text->clear();
    }
    // A load that stops early does not reach the assignments to these lists, and the last book's
    // words would remain.
    for (auto* units : {&upUnits, &downUnits, &upHearingUnits, &downHearingUnits}) {
        units->clear();
    }
    upUnitTitles.clear();
    downUnitTitles.clear();
    currentWords.clear();
    currentHearingWords.clear();
    selections.clear();
    errorWords.clear();
    upHearingUnitCount = downHearingUnitCount = 0;
    currentWordIndex = currentUnitIndex = 0;
    upUnitCount = downUnitCount = 0;
    bookNumber = upCurriculumId = downCurriculumId = 0;
    LoadSQLData();
}

DatabaseHandle SQLData::OpenDB(const std::string& name) {
    if (!bookFolder().empty()) {
        // An installed book is whole where it lies (the shelf checked it): nothing to copy.
        int rc = SQLITE_OK;
        DatabaseHandle db = openCopy(bookFolder() + name, rc);
        if (!db) {
            engine::log("open database failed,  number%d, File:%s", rc,
                        (bookFolder() + name).c_str());
        }
        return db;
    }
    const std::string& folder = engine::FileUtils::instance().writablePath();
    if (folder.empty()) {
        engine::log("open database failed,  number%d, File:%s", SQLITE_CANTOPEN, name.c_str());
        return nullptr;
    }
    std::string path = folder + name;
    // Remembered before copying: only a copy that was there earlier is replaced below. One made
    // just now from the package would come out the same a second time.
    bool hadCopy = fileReadable(path);
    if (!hadCopy) {
        // The result is not tested, because openCopy reports a missing file itself through rc.
        copyFromPackage(name, path);
    }
    int rc = SQLITE_OK;
    DatabaseHandle db = openCopy(path, rc);
    if (!db && hadCopy && copyFromPackage(name, path)) {
        // The one case where a copy is replaced: SQLite cannot use it at all.
        engine::log("database %s was unusable; copied again from the package", path.c_str());
        db = openCopy(path, rc);
    }
    if (!db) {
        engine::log("open database failed,  number%d, File:%s", rc, path.c_str());
    }
    return db;
}

// Order matters: the book number names the other files, the curriculum rows give the codes that
// select the units, and the key must exist before the new-word store and the reviews are opened.
// Each early return leaves what was read so far and the rest empty.
void SQLData::LoadSQLData() {
    {
        DatabaseHandle ovra = OpenDB("ovra.db");
        if (!ovra) {
            return;
        }
        Statement main(ovra.get(), "select * from main where ID='1';");
        if (!main.step()) {
            return;
        }
        seriesTitle = NewWordData::Decoding(main.text(1));
        bookNumber = main.integer(2);
        upCurriculumId = main.integer(3);
        // The second volume's curriculum row directly follows the first's.
        downCurriculumId = upCurriculumId + 1;
    }

    // Book number 3 reads "3.db" here and "3l.db" for the listening part.
    DatabaseHandle wordDb = OpenDB(std::to_string(bookNumber) + ".db");
    if (!wordDb) {
        return;
    }
    // Ends before the handles go to the new-word store.
    std::optional<ReadTransaction> wordRead(std::in_place, wordDb.get());
    {
        Statement curriculum(wordDb.get(), kCurriculumQuery);
        if (!curriculum.bind(1, upCurriculumId).step()) {
            return;
        }
        // The stored text is used twice: as it stands it selects the unit rows, decoded it is the
        // title shown.
        upCode = curriculum.text(1);
        upTitle = NewWordData::Decoding(upCode);
        upUnitCount = curriculum.integer(2);
        if (!curriculum.reset().bind(1, downCurriculumId).step()) {
            return;
        }
        downCode = curriculum.text(1);
        downTitle = NewWordData::Decoding(downCode);
        downUnitCount = curriculum.integer(2);
    }

    // Without examples the words still load; only their example fields stay empty.
    DatabaseHandle exampleDb = OpenDB("liju.db");
    {
        // Accepts a null handle, so a missing example file needs no branch here. The statements
        // are declared after it and are therefore destroyed before it commits.
        ReadTransaction exampleRead(exampleDb.get());
        Statement units(wordDb.get(), kUnitQuery);
        Statement examples(exampleDb.get(), kExampleQuery);
        auto makeWord = [&](const Statement& row) {
            SWord record;
            record.word = row.text(2);
            record.meaning = NewWordData::getStringWordPH(NewWordData::Decoding(row.text(5)));
            record.phonetic = row.text(7);
            // The example is looked up by the word's text, once per word, and the first matching
            // row is used. No match leaves both example fields empty.
            if (examples.ok() && examples.reset().bind(1, record.word).step()) {
                record.example = examples.text(3);
                record.exampleMeaning = examples.text(4);
            }
            return record;
        };
        upUnits = readUnits(units, upCode, upUnitCount, makeWord);
        downUnits = readUnits(units, downCode, downUnitCount, makeWord);
        examples.reset();
    }
    // Asks for as many titles as units were really loaded, which may be fewer than the curriculum
    // row declares.
    upUnitTitles = readUnitTitles(wordDb.get(), upCode, static_cast<int>(upUnits.size()));
    downUnitTitles = readUnitTitles(wordDb.get(), downCode, static_cast<int>(downUnits.size()));
    wordRead.reset();

    LoadTestHearingData();
    // Needs the ids read above; everything below uses the key it builds.
    SetBookSQLNameID();
    newWords.SetSaveNewWordName(bookKey);
    // Both local handles are given away here and must not be used after this line.
    newWords.LoadNewWord(std::move(wordDb), std::move(exampleDb));
    review.Open(newWords, bookKey);
    ParsingBookName();
}

// A failure in here leaves the listening lists empty or partly described but does not stop the
// rest of the load. The handle stays in hearingDb_, unlike the word and example handles, which are
// passed on.
void SQLData::LoadTestHearingData() {
    hearingDb_ = OpenDB(std::to_string(bookNumber) + "l.db");
    if (!hearingDb_) {
        return;
    }
    ReadTransaction read(hearingDb_.get());
    Statement curriculum(hearingDb_.get(), kCurriculumQuery);
    if (!curriculum.bind(1, upCurriculumId).step()) {
        return;
    }
    upHearingCode = curriculum.text(1);
    upHearingUnitCount = curriculum.integer(2);
    if (!curriculum.reset().bind(1, downCurriculumId).step()) {
        return;
    }
    downHearingCode = curriculum.text(1);
    downHearingUnitCount = curriculum.integer(2);
    curriculum.reset();

    Statement units(hearingDb_.get(), kUnitQuery);
    auto makeItem = [](const Statement& row) {
        SWord record;
        // Listening texts are stored in Base64 and their meanings plain; the columns differ from
        // those of the word file.
        record.word = Base64::base64_decode(row.text(1));
        record.meaning = row.text(4);
        return record;
    };
    upHearingUnits = readUnits(units, upHearingCode, upHearingUnitCount, makeItem);
    downHearingUnits = readUnits(units, downHearingCode, downHearingUnitCount, makeItem);
}

// Builds "<book number>-<half the second volume's id>", with 2 added for five of the numbers.
// Number 10 with id 2 gives "10-1"; number 3 with id 4 gives 2 + 2, so "3-4".
void SQLData::SetBookSQLNameID() {
    int second = downCurriculumId / 2;
    switch (bookNumber) {
        case 2:
        case 3:
        case 5:
        case 6:
        case 8:
            second += 2;
            break;
        default:
            break;
    }
    bookKey = std::to_string(bookNumber) + "-" + std::to_string(second);
}

void SQLData::ParsingBookName() {
    if (!bookName.empty()) {
        return;
    }
    // Looks for the part anywhere in the key rather than comparing the whole key.
    auto has = [&](const char* part) { return bookKey.find(part) != std::string::npos; };
    if (has("10-1") || has("10-2") || has("10-3")) {
        std::string title;
        // The title is that of the second volume; dropping 'B' and adding "AB" makes it stand for
        // both, so "1B" becomes "1AB".
        for (char c : downTitle) {
            if (c != 'B') {
                title.push_back(c);
            }
        }
        bookName = title + "AB";
        if (has("-1")) {
            gradeName = "一年级";
        } else if (has("-2")) {
            gradeName = "二年级";
        } else if (has("-3")) {
            gradeName = "三年级";
        }
        return;
    }
    // Without the mark of the second volume the title names the whole book; the same text serves
    // as the grade.
    bookName = replaceAll(downTitle, "下册", "");
    gradeName = bookName;
}

const std::vector<std::vector<SWord>>& SQLData::currentUnits() const {
    return isUpBook ? upUnits : downUnits;
}

const std::vector<std::vector<SWord>>& SQLData::currentHearingUnits() const {
    return isUpBook ? upHearingUnits : downHearingUnits;
}

// The number declared in the curriculum row, which may exceed the units actually loaded.
int SQLData::currentUnitCount() const {
    return isUpBook ? upUnitCount : downUnitCount;
}

// Units count from 0 here; an unknown unit gives an empty title.
std::string SQLData::getUnitTitle(bool up, int unit) const {
    const std::vector<std::string>& titles = up ? upUnitTitles : downUnitTitles;
    return unit >= 0 && static_cast<size_t>(unit) < titles.size() ? titles[unit] : "";
}

int SQLData::getBookUpUnitWordNum(int unit) const {
    return wordCount(upUnits, unit);
}

int SQLData::getBookDownUnitWordNum(int unit) const {
    return wordCount(downUnits, unit);
}

// `i` counts within the volume's second unit, whichever unit is open; an index outside it gives an
// empty word.
SWord SQLData::getBookUpWordData(int i) const {
    return wordOfSecondUnit(upUnits, i);
}

SWord SQLData::getBookDownWordData(int i) const {
    return wordOfSecondUnit(downUnits, i);
}

SWord SQLData::getWordData(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= currentWords.size()) {
        return noWord();
    }
    return currentWords[static_cast<size_t>(i)];
}

SWord SQLData::getWordHearingData(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= currentHearingWords.size()) {
        return noWord();
    }
    return currentHearingWords[static_cast<size_t>(i)];
}

void SQLData::setWordBookNum(int n) {
    // An index outside the list is ignored, and the current position stays.
    if (n >= 0 && static_cast<size_t>(n) < currentWords.size()) {
        currentWordIndex = n;
    }
}

bool SQLData::XueWordNext() {
    // Adding 1 on the left avoids size() - 1, which would wrap to a huge number for an empty list.
    if (static_cast<size_t>(currentWordIndex) + 1 < currentWords.size()) {
        ++currentWordIndex;
        return true;
    }
    return false;
}

bool SQLData::XueWordUp() {
    if (currentWordIndex > 0) {
        --currentWordIndex;
        return true;
    }
    return false;
}

void SQLData::setXueUnitName(const std::string& name) {
    currentUnitName = unitNameText(name);
}

void SQLData::OpenUnitXue(int unit) {
    // Cleared before the check: a unit that does not exist leaves no words open, while name and
    // position stay as they were.
    currentWords.clear();
    const auto& units = currentUnits();
    if (unit < 0 || static_cast<size_t>(unit) >= units.size()) {
        return;
    }
    currentWords = units[static_cast<size_t>(unit)];
    const auto& hearing = currentHearingUnits();
    if (static_cast<size_t>(unit) < hearing.size()) {
        currentHearingWords = hearing[static_cast<size_t>(unit)];
    }
    currentUnitName = "UNIT" + std::to_string(unit + 1);
    currentWordIndex = 0;
    // OpenNextUnitXue counts on from this number.
    currentUnitIndex = unit;
    errorWords.clear();
}

// Opens any list of words as if it were a unit. currentUnitIndex is left alone, so OpenNextUnitXue
// continues from the last unit opened by number. `words` must not be errorWords itself, which is
// cleared before the copy; OpenErrorWord serves that list.
void SQLData::OpenUnitXue(const std::vector<SWord>& words, const std::string& name) {
    errorWords.clear();
    currentWords = words;
    currentUnitName = unitNameText(name);
    currentWordIndex = 0;
}

// Returns 0 when the next unit was opened and 1 when there is none, in which case nothing changes.
int SQLData::OpenNextUnitXue() {
    int next = currentUnitIndex + 1;
    if (next >= currentUnitCount() || static_cast<size_t>(next) >= currentUnits().size()) {
        return 1;
    }
    OpenUnitXue(next);
    return 0;
}

bool SQLData::CanOpenNextUnit() const {
    return currentUnitIndex + 1 < currentUnitCount();
}

void SQLData::OpenErrorWord() {
    // Copied first and cleared last, so the mistakes of this round collect in an empty list.
    currentWords = errorWords;
    currentUnitName = "错误单词";
    currentWordIndex = 0;
    errorWords.clear();
}

void SQLData::AddErrorWord(const SWord& word) {
    for (const auto& entry : errorWords) {
        // A word missed several times is kept once; its text decides, not its other fields.
        if (entry.word == word.word) {
            return;
        }
    }
    errorWords.push_back(word);
}

void SQLData::ClearErrorWord() {
    errorWords.clear();
}

int SQLData::setSelectedSubject(int correctIndex, const std::string& answer, std::string& a1,
                                std::string& a2, std::string& a3, std::string& a4) {
    // Used when fewer than four words are open: two fillers then come from the first volume and
    // one from the second.
    const Pool* fallbacks[3] = {&upUnits, &upUnits, &downUnits};
    std::string* out[4] = {&a1, &a2, &a3, &a4};
    return chooseAnswers(currentWords, &SWord::meaning, correctIndex, answer, fallbacks, out);
}

int SQLData::setSelectedSubjectLiju(int correctIndex, const std::string& answer, std::string& a1,
                                    std::string& a2, std::string& a3, std::string& a4) {
    const Pool* fallbacks[3] = {&upUnits, &upUnits, &downUnits};
    std::string* out[4] = {&a1, &a2, &a3, &a4};
    return chooseAnswers(currentWords, &SWord::example, correctIndex, answer, fallbacks, out);
}

int SQLData::setSelectedSubjectExplain(int correctIndex, SWord answer, std::string& a1,
                                       std::string& a2, std::string& a3, std::string& a4) {
    const Pool* fallbacks[3] = {&upUnits, &upUnits, &downUnits};
    std::string* out[4] = {&a1, &a2, &a3, &a4};
    // The choices here are the words themselves; only the word of `answer` is used.
    return chooseAnswers(currentWords, &SWord::word, correctIndex, answer.word, fallbacks, out);
}

int SQLData::setSelectedSubjectTestHearing(int correctIndex, SWord answer, std::string& a1,
                                           std::string& a2, std::string& a3, std::string& a4) {
    // Listening questions draw on the listening units, and `correctIndex` counts in
    // currentHearingWords.
    const Pool* fallbacks[3] = {&upHearingUnits, &upHearingUnits, &downHearingUnits};
    std::string* out[4] = {&a1, &a2, &a3, &a4};
    return chooseAnswers(currentHearingWords, &SWord::word, correctIndex, answer.word, fallbacks,
                         out);
}

// Cuts the word into tiles of one or two letters and mixes them with made-up ones. Each tile
// carries its text, its slot and its turn in the word counted from 1, with 0 for a made-up tile.
// The result is also kept in `selections` until the next call.
std::vector<SSelect> SQLData::setSelectedSubjectCh(const std::string& word) {
    selections.clear();
    std::string letters = NewWordData::DeleteStrNull(word);
    int length = static_cast<int>(letters.size());
    if (length == 0) {
        return selections;
    }

    std::vector<std::string> pieces;
    // Longer words are cut into pairs to keep the number of tiles down: 7 letters give pieces of
    // 2, 2, 2 and 1.
    if (length > 6) {
        for (int at = 0; at + 1 < length; at += 2) {
            pieces.push_back(letters.substr(static_cast<size_t>(at), 2));
        }
        if (length % 2 == 1) {
            pieces.push_back(letters.substr(static_cast<size_t>(length - 1), 1));
        }
    } else {
        int used = 0;
        while (true) {
            int size = engine::randomInt(1, 2);
            // Ends the loop when the drawn size no longer fits. At most one letter is then left,
            // added below: with 4 of 5 letters used, a drawn 2 stops here.
            if (used + size > length) {
                break;
            }
            pieces.push_back(letters.substr(static_cast<size_t>(used), static_cast<size_t>(size)));
            used += size;
        }
        if (used < length) {
            pieces.push_back(letters.substr(static_cast<size_t>(used)));
        }
    }

    // Three to six slots more than pieces, so the search for a free slot below can succeed for
    // each piece.
    int tileCount = static_cast<int>(pieces.size()) + 3 + engine::randomInt(0, 3);
    // -1 marks a slot without a piece; it gets a made-up tile.
    std::vector<int> pieceAtSlot(static_cast<size_t>(tileCount), -1);
    for (size_t p = 0; p < pieces.size(); ++p) {
        int slot = engine::randomInt(0, tileCount - 1);
        while (pieceAtSlot[static_cast<size_t>(slot)] >= 0) {
            slot = engine::randomInt(0, tileCount - 1);
        }
        pieceAtSlot[static_cast<size_t>(slot)] = static_cast<int>(p);
    }

    // A made-up tile must not equal a real piece, or the child could tap the right letters on a
    // tile that counts as wrong. It must not repeat an earlier tile either.
    auto taken = [&](const std::string& text) {
        for (const auto& piece : pieces) {
            if (piece == text) {
                return true;
            }
        }
        for (const auto& tile : selections) {
            if (tile.text == text) {
                return true;
            }
        }
        return false;
    };
    for (int slot = 0; slot < tileCount; ++slot) {
        int piece = pieceAtSlot[static_cast<size_t>(slot)];
        if (piece >= 0) {
            selections.push_back({pieces[static_cast<size_t>(piece)], slot, piece + 1});
            continue;
        }
        std::string text = makeDistractor();
        while (taken(text)) {
            text = makeDistractor();
        }
        selections.push_back({std::move(text), slot, 0});
    }
    return selections;
}

void SQLData::PlayButtonDownSound1() const {
    if (effectsOn) {
        // Stops sounds still playing, so quick taps do not pile up.
        engine::audio().stopAllEffects();
        engine::audio().playEffect("button_sound.wav", false, 1.0f, 0.0f, 1.0f);
    }
}

void SQLData::PlayButtonDownSound2() const {
    if (effectsOn) {
        engine::audio().stopAllEffects();
        engine::audio().playEffect("button_sound2.wav", false, 1.0f, 0.0f, 1.0f);
    }
}

// Builds the path from the text alone, without checking that the file exists: "Good Morning" gives
// "sound/g/good_morning.mp3". The name is cut at kMaxSoundName bytes, and an empty text gives an
// empty path.
std::string SQLData::soundEnglishPath(const std::string& text) {
    std::string name = lowerCased(replaceAll(text, " ", "_")).substr(0, kMaxSoundName);
    if (name.empty()) {
        return "";
    }
    return "sound/" + name.substr(0, 1) + "/" + name + ".mp3";
}

std::string SQLData::soundEnglishLiJuPath(const std::string& text) {
    std::string name = lowerCased(replaceAll(text, " ", "_")).substr(0, kMaxSoundName);
    if (name.empty()) {
        return "";
    }
    // Example sentences have a "1" before the extension: "How are you" gives
    // "lijusound/h/how_are_you1.mp3".
    return "lijusound/" + name.substr(0, 1) + "/" + name + "1.mp3";
}

std::string SQLData::soundEnglishListenPath(const std::string& text) {
    std::string name = text;
    for (char& c : name) {
        if (c == ' ') {
            // Apostrophes and question marks both become a backquote, so "What's this?" gives
            // "listen/what`s_this`.mp3". There is no folder per first letter here.
            c = '_';
        } else if (c == '\'' || c == '?') {
            c = '`';
        }
    }
    name = lowerCased(name).substr(0, kMaxSoundName);
    if (name.empty()) {
        return "";
    }
    return "listen/" + name + ".mp3";
}

namespace {

void playPronunciation(const std::string& path) {
    // Stops the previous sound even when there is no path to play. The effects switch is not
    // consulted, so pronunciations play with button sounds turned off.
    engine::audio().stopAllEffects();
    if (!path.empty()) {
        engine::audio().playEffect(path, false, 1.0f, 0.0f, 1.0f);
    }
}

}  // namespace

void SQLData::playSoundEnglish(const std::string& text) const {
    playPronunciation(soundEnglishPath(text));
}

void SQLData::playSoundEnglishLiJu(const std::string& text) const {
    playPronunciation(soundEnglishLiJuPath(text));
}

void SQLData::playSoundEnglishListen(const std::string& text) const {
    playPronunciation(soundEnglishListenPath(text));
}
