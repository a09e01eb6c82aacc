// Loading the word data and building the exercises, beside bare SQLite loops doing the same
// reads, so the cost of the object's own work shows.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <filesystem>

#include "data/SQLData.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/FileUtils.h"
#include "tests/data/DataEnvironment.h"

namespace {

// One environment per book for the whole run; the databases are copied by a first load.
struct Installed {
    // The sink drops log lines so that writing them is not timed. The first load is gone again
    // when the constructor ends; what stays is its copies in the writable folder.
    explicit Installed(const FixtureBook& book) {
        engine::setLogSink([](const std::string&) {});
        env.package(book);
        SQLData first;
    }
    DataEnvironment env;
};

// The packaged book of this build when its resources are built, else the small fixture book;
// either way the databases are copied by a first load, as on a second start.
void BM_LoadPackagedBook(benchmark::State& state) {
    std::string built = std::string(VELTARO_RESOURCES_DIR) + "/public";
    bool useBuilt = std::filesystem::exists(built + "/ovra.db");
    // With built resources the empty book serves just to set up the environment; its databases are
    // replaced below.
    Installed installed(useBuilt ? FixtureBook{} : FixtureBook::small());
    if (useBuilt) {
        // The copies made from the empty book must go, or the next load would find them in place
        // and not fetch the built ones. settings.db stays, since it belongs to engine::Settings
        // and not to the word data.
        for (const auto& entry : std::filesystem::directory_iterator(installed.env.writableDir())) {
            if (entry.path().extension() == ".db" && entry.path().filename() != "settings.db") {
                std::filesystem::remove(entry.path());
            }
        }
        engine::FileUtils::instance().setSearchPaths({built});
        SQLData copy;
    }
    size_t words = 0;
    for (auto _ : state) {
        // An object on the stack, so its destruction is timed as well, unlike in
        // BM_LoadGeneratedBook. The count starts again in each pass so that the counter shows one
        // load and not the sum.
        SQLData data;
        words = 0;
        for (const auto* units : {&data.upUnits, &data.downUnits}) {
            for (const auto& unit : *units) {
                words += unit.size();
            }
        }
        benchmark::DoNotOptimize(data.upUnits.data());
    }
    state.SetLabel(useBuilt ? "built resources" : "fixture book");
    state.counters["words"] = static_cast<double>(words);
}
BENCHMARK(BM_LoadPackagedBook)->Unit(benchmark::kMicrosecond);

// Callers use this for its effect: the first call installs the book and later ones find it ready.
// It has to run before the timed loop, or the first pass would pay for the installation.
Installed& generatedBook() {
    // 5,000 words: 20 units of 125 words in each volume, every word with an example.
    static Installed installed(FixtureBook::generated(20, 125));
    return installed;
}

void BM_LoadGeneratedBook(benchmark::State& state) {
    generatedBook();
    for (auto _ : state) {
        // Held by pointer so that the release can fall between PauseTiming and ResumeTiming,
        // leaving construction as the timed part.
        auto data = std::make_unique<SQLData>();
        benchmark::DoNotOptimize(data.get());
        state.PauseTiming();
        data.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadGeneratedBook)->Unit(benchmark::kMillisecond);

// The heap a load keeps (everything malloc hands out, SQLite's caches included, measured while
// the object lives) and SQLite's own peak during the load.
void BM_LoadGeneratedBookMemory(benchmark::State& state) {
    generatedBook();
    double retained = 0;
    double sqlitePeak = 0;
    for (auto _ : state) {
        // Passing 1 sets SQLite's peak back to its present use, so the peak read after the load
        // belongs to this load. It is reported as a rise: 30 MB in use before and a peak of 42 MB
        // give 12.
        sqlite3_memory_highwater(1);
        auto sqliteBefore = sqlite3_memory_used();
        auto before = mallinfo2().uordblks;
        auto data = std::make_unique<SQLData>();
        retained = static_cast<double>(mallinfo2().uordblks - before);
        sqlitePeak = static_cast<double>(sqlite3_memory_highwater(0) - sqliteBefore);
        benchmark::DoNotOptimize(data.get());
        state.PauseTiming();
        data.reset();
        state.ResumeTiming();
    }
    state.counters["retained_MB"] = retained / 1e6;
    state.counters["sqlite_peak_MB"] = sqlitePeak / 1e6;
}
BENCHMARK(BM_LoadGeneratedBookMemory)->Iterations(5)->Unit(benchmark::kMillisecond);

// Looks in the writable folder, so a book must be installed first. The read-only flag comes
// without the create flag, so a missing file is not made anew as an empty database. The caller
// closes the connection.
sqlite3* openCopy(const std::string& name) {
    sqlite3* db = nullptr;
    std::string path = engine::FileUtils::instance().writablePath() + name;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    return db;
}

// Copies the text because SQLite's pointer holds only until the statement steps on or is reset.
// The length is asked for after the text, so it counts the bytes of the UTF-8 form. NULL becomes
// an empty string.
std::string columnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<size_t>(sqlite3_column_bytes(stmt, column)))
                : std::string();
}

// The same per-unit queries and per-word example look-ups with plain SQLite calls, copying the
// texts but neither decoding nor cutting them.
// Argument 1: inside one read transaction per file, as the word data reads.
void BM_BareCLoop(benchmark::State& state) {
    generatedBook();
    bool oneTransaction = state.range(0) == 1;
    state.SetLabel(oneTransaction ? "one read transaction" : "a transaction per query");
    // Encoded once, outside the timing. The strings must outlive their use by the statements,
    // because SQLITE_STATIC binds them without a copy.
    std::string codes[2] = {FixtureBook::encode("三年级上册", true),
                            FixtureBook::encode("三年级下册", true)};
    for (auto _ : state) {
        sqlite3* words = openCopy("3.db");
        sqlite3* examples = openCopy("liju.db");
        // BEGIN takes no lock yet; the first select does, and the lock is then held until COMMIT
        // instead of being taken anew for later queries.
        if (oneTransaction) {
            sqlite3_exec(words, "BEGIN;", nullptr, nullptr, nullptr);
            sqlite3_exec(examples, "BEGIN;", nullptr, nullptr, nullptr);
        }
        sqlite3_stmt* unitQuery = nullptr;
        sqlite3_stmt* exampleQuery = nullptr;
        sqlite3_prepare_v2(words, "select * from word where SME=?1 and CA=?2;", -1, &unitQuery,
                           nullptr);
        sqlite3_prepare_v2(examples, "select * from word where Word=?1;", -1, &exampleQuery,
                           nullptr);
        size_t count = 0;
        for (const auto& code : codes) {
            for (int unit = 1; unit <= 20; ++unit) {
                std::string ca = std::to_string(unit);
                // A statement that has been stepped must be reset before it takes new values. ca
                // is bound without a copy and lives until this unit's rows are read.
                sqlite3_reset(unitQuery);
                sqlite3_bind_text(unitQuery, 1, code.c_str(), -1, SQLITE_STATIC);
                sqlite3_bind_text(unitQuery, 2, ca.c_str(), -1, SQLITE_STATIC);
                while (sqlite3_step(unitQuery) == SQLITE_ROW) {
                    std::string word = columnText(unitQuery, 2);
                    std::string meaning = columnText(unitQuery, 5);
                    std::string phonetic = columnText(unitQuery, 7);
                    sqlite3_reset(exampleQuery);
                    sqlite3_bind_text(exampleQuery, 1, word.c_str(), -1, SQLITE_STATIC);
                    if (sqlite3_step(exampleQuery) == SQLITE_ROW) {
                        std::string example = columnText(exampleQuery, 3);
                        std::string translation = columnText(exampleQuery, 4);
                        benchmark::DoNotOptimize(example.data());
                    }
                    benchmark::DoNotOptimize(meaning.data());
                    ++count;
                }
            }
        }
        // sqlite3_close refuses a connection that still has statements, and the example query may
        // be standing on a row.
        sqlite3_finalize(unitQuery);
        sqlite3_finalize(exampleQuery);
        if (oneTransaction) {
            sqlite3_exec(words, "COMMIT;", nullptr, nullptr, nullptr);
            sqlite3_exec(examples, "COMMIT;", nullptr, nullptr, nullptr);
        }
        sqlite3_close(words);
        sqlite3_close(examples);
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_BareCLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every word with its example in one query.
void BM_SingleJoin(benchmark::State& state) {
    generatedBook();
    std::string attach =
        "ATTACH DATABASE '" + engine::FileUtils::instance().writablePath() + "liju.db' AS liju;";
    for (auto _ : state) {
        sqlite3* words = openCopy("3.db");
        sqlite3_exec(words, attach.c_str(), nullptr, nullptr, nullptr);
        sqlite3_stmt* join = nullptr;
        // The left join keeps words without an example, whose example columns come back as NULL
        // and are read as empty. The cast orders units as numbers; as text, 10 would come before
        // 2.
        sqlite3_prepare_v2(words,
                           "select w.*, l.* from word w left join liju.word l on l.Word = w.EN "
                           "order by w.SME, cast(w.CA as integer), w.ID;",
                           -1, &join, nullptr);
        size_t count = 0;
        while (sqlite3_step(join) == SQLITE_ROW) {
            std::string word = columnText(join, 2);
            std::string meaning = columnText(join, 5);
            std::string phonetic = columnText(join, 7);
            // The example table's columns follow the eight of the word table, so its columns 3 and
            // 4 become 8 + 3 = 11 and 8 + 4 = 12.
            std::string example = columnText(join, 11);
            std::string translation = columnText(join, 12);
            benchmark::DoNotOptimize(example.data());
            ++count;
        }
        sqlite3_finalize(join);
        sqlite3_close(words);
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_SingleJoin)->Unit(benchmark::kMillisecond);

// Decoding every meaning of the generated book, the part of a load the bare loops leave out.
void BM_DecodeMeanings(benchmark::State& state) {
    // One meaning stands for all of them; it is encoded before the loop and decoded 5,000 times a
    // pass, so a pass can be set beside one load in BM_LoadGeneratedBook.
    std::string encoded = FixtureBook::encode("练习单词的中文意思&n.");
    for (auto _ : state) {
        for (int i = 0; i < 5000; ++i) {
            benchmark::DoNotOptimize(NewWordData::getStringWordPH(NewWordData::Decoding(encoded)));
        }
    }
}
BENCHMARK(BM_DecodeMeanings)->Unit(benchmark::kMillisecond);

SQLData& smallBook() {
    // The order matters: the databases must be in place before data loads them, and at exit data
    // is destroyed before the environment.
    static Installed installed(FixtureBook::small());
    static SQLData data;
    return data;
}

void BM_SpellingTiles(benchmark::State& state) {
    SQLData& data = smallBook();
    engine::seedRandom(7);
    const char* words[] = {"apple", "elephant", "pencils", "Ice cream"};
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(data.setSelectedSubjectCh(words[i++ % 4]));
    }
}
BENCHMARK(BM_SpellingTiles);

void BM_AnswerChoices(benchmark::State& state) {
    SQLData& data = smallBook();
    int which = static_cast<int>(state.range(0));
    int unit = static_cast<int>(state.range(1));
    data.OpenUnitXue(unit);
    // Assigned afresh on each call, since the data is shared and the library may call this
    // function several times; otherwise the three items pushed below would pile up.
    data.currentHearingWords = data.upHearingUnits[0];
    if (unit == 2) {
        // A full pool for the listening builder too.
        for (int k = 0; k < 3; ++k) {
            data.currentHearingWords.push_back({"item " + std::to_string(k), "", "", "", ""});
        }
    }
    engine::seedRandom(11);
    std::string a, b, c, d;
    int n = 0;
    for (auto _ : state) {
        // Walks round the unit: with five words, n = 7 asks for 7 % 5 = 2. The unit must not be
        // empty.
        int index = n++ % static_cast<int>(data.currentWords.size());
        const SWord& word = data.currentWords[static_cast<size_t>(index)];
        switch (which) {
            case 0:
                benchmark::DoNotOptimize(data.setSelectedSubject(index, word.meaning, a, b, c, d));
                break;
            case 1:
                benchmark::DoNotOptimize(
                    data.setSelectedSubjectLiju(index, word.example, a, b, c, d));
                break;
            case 2:
                benchmark::DoNotOptimize(data.setSelectedSubjectExplain(index, word, a, b, c, d));
                break;
            default:
                benchmark::DoNotOptimize(
                    data.setSelectedSubjectTestHearing(0, data.currentHearingWords[0], a, b, c, d));
                break;
        }
    }
    static const char* names[] = {"meaning", "example", "word", "listening"};
    state.SetLabel(std::string(names[which]) + (unit == 2 ? ", unit of 5" : ", unit of 3"));
}
// {builder, unit}: unit 2 has five words (drawn from the unit), unit 1 three (book fillers).
BENCHMARK(BM_AnswerChoices)->ArgsProduct({{0, 1, 2, 3}, {1, 2}});

}  // namespace
