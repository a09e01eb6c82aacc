/*
 * Installs book archives through BookShelf and checks what the program then loads from them. The
 * Shelf fixture writes a small built-in book and notes its key, so that a test can tell the
 * built-in book from the installed sample. Tests install the sample archive, switch to it by id
 * and read the result through GetSQLData, which is asked anew after a switch. For refusals, tar
 * files are put together in memory, written to the writable folder and passed to install with a
 * checksum. The shelf's folder listing before and after shows whether a refusal left something
 * behind.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/Sha256.h"
#include "data/BookShelf.h"
#include "data/SQLData.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Settings.h"
#include "tests/data/DataEnvironment.h"

namespace fs = std::filesystem;

namespace {

// The grade-four sample book as veltaro-import built it for the service.
const std::string kSampleArchive =
    std::string(VELTARO_RESOURCES_DIR) + "/service/books/veltaro-grade4/book.tar";
// The id names the book both for switchTo and for bookFolder. The tests expect the key "12-4" for
// it, and that key also ends the settings name "NewWord12-4".
constexpr const char* kSampleId = "book12-4";

// Binary mode keeps the tar bytes as they are. A file that can't be opened gives an empty string,
// not an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // install opens the file. An older file of the same name is replaced.
    std::ofstream(path, std::ios::binary) << bytes;
}

// One ustar entry: a header block and the content padded to whole blocks.
std::string tarEntry(const std::string& name, char type, const std::string& content,
                     const std::string& link = "") {
    // Every header field has a fixed offset in this 512-byte block. The replacements below swap
    // equal lengths, so nothing shifts. A name or link must fit its field of 100 bytes.
    std::string header(512, '\0');
    header.replace(0, name.size(), name);
    std::snprintf(&header[100], 8, "%07o", 0644);
    std::snprintf(&header[108], 8, "%07o", 0);
    std::snprintf(&header[116], 8, "%07o", 0);
    // The size is written as eleven octal digits and a closing NUL: 2 bytes of content give
    // "00000000002".
    std::snprintf(&header[124], 12, "%011o", static_cast<unsigned>(content.size()));
    std::snprintf(&header[136], 12, "%011o", 0);
    header[156] = type;
    header.replace(157, link.size(), link);
    // The length is given because the magic includes its NUL; without it the string would end
    // after "ustar" and the replacement would shorten the header.
    header.replace(257, 6, std::string("ustar\0", 6));
    header.replace(263, 2, "00");
    // The checksum is taken with its own eight bytes counted as spaces, so they must be filled in
    // before the sum and overwritten only after it.
    header.replace(148, 8, "        ");
    unsigned sum = 0;
    // Bytes are added as unsigned values, so that a name outside ASCII can't lower the sum.
    for (unsigned char c : header) {
        sum += c;
    }
    // Six octal digits and a NUL take seven bytes; the eighth keeps its space, which is the usual
    // ustar form.
    std::snprintf(&header[148], 8, "%06o", sum);
    std::string padded = content;
    // Rounds up to whole blocks: 2 bytes become 512, 512 stay 512, and empty content, as links
    // have, adds no block at all.
    padded.resize((content.size() + 511) / 512 * 512, '\0');
    return header + padded;
}

// Two blocks of zeros mark the end of a tar archive.
std::string tarEnd() {
    return std::string(1024, '\0');
}

// Gives each test its own folders and settings through env, with a small built-in book already
// packaged and loaded.
class Shelf : public ::testing::Test {
  protected:
    void SetUp() override {
        // The book must be written before the first GetSQLData call, which loads it. The key is
        // noted here, before a test switches books.
        ASSERT_TRUE(env.package(FixtureBook::small()));
        ASSERT_FALSE(GetSQLData()->bookKey.empty());
        builtInKey = GetSQLData()->bookKey;
    }

    // Passes the archive's real checksum, so the outcome depends on the contents alone. The sample
    // has to be readable, since the result of ofFile is dereferenced at once.
    BookShelf::Outcome installSample() {
        return BookShelf::install(kSampleArchive, *Sha256::ofFile(kSampleArchive), kSampleId);
    }

    // Nothing of a refused archive may stay beside the books.
    std::vector<std::string> shelfEntries() const {
        std::vector<std::string> names;
        // With an error code, a shelf folder that doesn't exist gives an empty list instead of an
        // exception.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(BookShelf::folder(), ec)) {
            names.push_back(entry.path().filename().string());
        }
        // Directory order is unspecified, so the names are sorted to make two listings comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    DataEnvironment env;
    std::string builtInKey;
};

// Follows one book from installing to reading its words, titles, listening items and recordings,
// then through a restart and the loss of its folder.
TEST_F(Shelf, TheImportedBookReadsBackThroughTheProgramsLoader) {
    ASSERT_EQ(installSample(), BookShelf::Outcome::Installed);
    const auto books = BookShelf::installed();
    ASSERT_EQ(books.size(), 1u);
    EXPECT_EQ(books[0].id, kSampleId);
    EXPECT_EQ(books[0].key, "12-4");
    EXPECT_EQ(books[0].grade, 4);

    ASSERT_TRUE(BookShelf::switchTo(kSampleId));
    SQLData* data = GetSQLData();
    EXPECT_EQ(data->bookKey, "12-4");
    EXPECT_EQ(data->seriesTitle, "Veltaro课堂英语");
    EXPECT_EQ(data->upTitle, "四年级上册");
    EXPECT_EQ(data->downTitle, "四年级下册");
    EXPECT_EQ(data->gradeName, "四年级");
    ASSERT_EQ(data->upUnits.size(), 5u);
    ASSERT_EQ(data->downUnits.size(), 5u);
    const SWord& first = data->upUnits[0][0];
    EXPECT_EQ(first.word, "classroom");
    EXPECT_EQ(first.meaning, "n. 教室");
    EXPECT_EQ(first.phonetic, "/ˈklɑːsruːm/");
    EXPECT_EQ(first.example, "Our classroom is big and bright.");
    EXPECT_EQ(first.exampleMeaning, "我们的教室又大又明亮。");
    EXPECT_EQ(data->getUnitTitle(true, 0), "My Classroom");
    EXPECT_EQ(data->getUnitTitle(false, 4), "Shopping");
    // The list's own listening sentences first, then the examples to make four.
    ASSERT_EQ(data->upHearingUnits[0].size(), 4u);
    EXPECT_EQ(data->upHearingUnits[0][0].word, "Welcome to our classroom.");
    // Entry 2 equals the example of the unit's first word checked above, so the list's own
    // sentences end before it.
    EXPECT_EQ(data->upHearingUnits[0][2].word, "Our classroom is big and bright.");
    // The book's recordings are found before anything built in.
    const std::string sound =
        engine::FileUtils::instance().fullPathForFilename(SQLData::soundEnglishPath("classroom"));
    EXPECT_EQ(sound, BookShelf::bookFolder(kSampleId) + "sound/c/classroom.mp3");
    EXPECT_TRUE(fs::is_regular_file(sound));
    EXPECT_EQ(BookShelf::builtInKey(), builtInKey);

    // A restart opens the same book; a book that has gone leaves the built-in one.
    ReleaseGetSQLData();
    // Puts back the search paths the environment started with, so that applyCurrent has to set up
    // the chosen book by itself.
    engine::FileUtils::instance().setSearchPaths({"padhd", "public"});
    BookShelf::applyCurrent();
    EXPECT_EQ(GetSQLData()->bookKey, "12-4");
    ReleaseGetSQLData();
    // The data object is released first, so the next GetSQLData can't answer from what was loaded
    // before the folder went.
    fs::remove_all(BookShelf::bookFolder(kSampleId));
    BookShelf::applyCurrent();
    EXPECT_EQ(GetSQLData()->bookKey, builtInKey);
    EXPECT_FALSE(BookShelf::switchTo(kSampleId));
}

TEST_F(Shelf, EachBookKeepsItsOwnNewWordBookAcrossSwitches) {
    ASSERT_EQ(installSample(), BookShelf::Outcome::Installed);
    // Copied as a string, because the word data changes with the switch below.
    const std::string builtInWord = GetSQLData()->upUnits[0][0].word;
    ASSERT_TRUE(GetSQLData()->newWords.AddNewWord(builtInWord));

    ASSERT_TRUE(BookShelf::switchTo(kSampleId));
    EXPECT_TRUE(GetSQLData()->newWords.words().empty());
    ASSERT_TRUE(GetSQLData()->newWords.AddNewWord("window"));
    ASSERT_TRUE(GetSQLData()->newWords.AddNewWord("How much"));

    // The empty id leads back to the built-in book, as the key check after it shows.
    ASSERT_TRUE(BookShelf::switchTo(""));
    EXPECT_EQ(GetSQLData()->bookKey, builtInKey);
    ASSERT_EQ(GetSQLData()->newWords.words().size(), 1u);
    EXPECT_EQ(GetSQLData()->newWords.words()[0].word, builtInWord);

    ASSERT_TRUE(BookShelf::switchTo(kSampleId));
    ASSERT_EQ(GetSQLData()->newWords.words().size(), 2u);
    EXPECT_EQ(GetSQLData()->newWords.words()[1].word, "How much");
    // Each word is followed by a bar, the last one too, and a space inside an entry is kept. The
    // two lists lie under separate settings names made from the book keys.
    EXPECT_EQ(engine::Settings::instance().getString("NewWord12-4", ""), "window|How much|");
    EXPECT_EQ(engine::Settings::instance().getString("NewWord" + builtInKey, ""),
              builtInWord + "|");
}

// Tries one broken archive after another under the id of a book already installed, so a refusal
// must neither replace that book nor add an entry beside it.
TEST_F(Shelf, RefusedArchivesLeaveNothingAndKeepTheInstalledBook) {
    const std::string sample = readFile(kSampleArchive);
    const std::string folder = env.writableDir() + "/";
    // A well-formed first entry. The last case holds it alone and reaches BadBook, so where it
    // precedes a bad entry, BadArchive comes from the added entry.
    const std::string plain = tarEntry("book.json", '0', "{}");
    // A book whose listening file is missing: it unpacks but does not load whole.
    std::string noListening;
    {
        // Rebuilt from the sample's own entries, one of them left out.
        std::size_t at = 0;
        // Steps from header to header until the first zero block. Name and octal size are read
        // from the offsets tarEntry uses, and whole covers the header plus padded content: a size
        // of 600 gives 512 + 1024 = 1536.
        while (at + 512 <= sample.size() && sample[at] != '\0') {
            const std::string name = sample.substr(at, sample.find('\0', at) - at);
            const std::size_t size = std::stoul(sample.substr(at + 124, 11), nullptr, 8);
            const std::size_t whole = 512 + (size + 511) / 512 * 512;
            if (name != "12l.db") {
                noListening += sample.substr(at, whole);
            }
            at += whole;
        }
        noListening += tarEnd();
    }
    struct Case {
        const char* what;
        std::string archive;
        bool rightChecksum;
        BookShelf::Outcome outcome;
    };
    const std::vector<Case> cases = {
        {"a checksum that does not match", sample, false, BookShelf::Outcome::BadChecksum},
        {"a path climbing out", plain + tarEntry("../escaped.txt", '0', "x") + tarEnd(), true,
         BookShelf::Outcome::BadArchive},
        {"a path climbing out further in",
         plain + tarEntry("sound/../../escaped.txt", '0', "x") + tarEnd(), true,
         BookShelf::Outcome::BadArchive},
        {"an absolute path", plain + tarEntry("/tmp/escaped.txt", '0', "x") + tarEnd(), true,
         BookShelf::Outcome::BadArchive},
        {"a symbolic link", tarEntry("sound", '2', "", "/etc") + tarEnd(), true,
         BookShelf::Outcome::BadArchive},
        {"a hard link", plain + tarEntry("other.json", '1', "", "book.json") + tarEnd(), true,
         BookShelf::Outcome::BadArchive},
        {"no archive at all", "not a tar file at all", true, BookShelf::Outcome::BadArchive},
        {"a book without its listening file", noListening, true, BookShelf::Outcome::BadBook},
        {"files that make no book", plain + tarEnd(), true, BookShelf::Outcome::BadBook},
    };
    // Installed before the listing is taken, so that before already contains the good book.
    ASSERT_EQ(installSample(), BookShelf::Outcome::Installed);
    const auto before = shelfEntries();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder + "download.tar";
        writeFile(path, c.archive);
        // The matching sum lets a bad archive get past the checksum to the test of its contents.
        // The mismatching one has the 64 characters of a SHA-256 digest in hexadecimal and goes
        // with the good sample, so only the sum can be refused.
        const std::string sum = c.rightChecksum ? Sha256::ofText(c.archive) : std::string(64, '0');
        EXPECT_EQ(BookShelf::install(path, sum, kSampleId), c.outcome);
        EXPECT_EQ(shelfEntries(), before);
        // The listing above covers the shelf folder alone; these two checks look where the
        // climbing and absolute paths could have landed.
        EXPECT_FALSE(fs::exists(env.writableDir() + "/escaped.txt"));
        EXPECT_FALSE(fs::exists("/tmp/escaped.txt"));
    }
    ASSERT_TRUE(BookShelf::switchTo(kSampleId));
    EXPECT_EQ(GetSQLData()->upUnits.size(), 5u);
}

}  // namespace
