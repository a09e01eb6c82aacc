/*
 * Exercises the quiz builders of SQLData against a small fixture book: the four-choice questions
 * and the letter tiles for spelling a word. The fixture packages the book and loads it, a test
 * opens a unit, and the builders draw from the current words that this leaves behind. Results
 * depend on the engine's random generator, so the loops reseed it before they draw and check what
 * must hold for each seed. What a single draw cannot show, such as an answer reaching each place,
 * is collected over many seeds and checked after the loop.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "data/SQLData.h"
#include "engine/core/Random.h"
#include "tests/data/DataEnvironment.h"

namespace {

class SQLDataChoice : public ::testing::Test {
  protected:
    void SetUp() override {
        // The package has to exist before SQLData is constructed, because the constructor loads
        // the book.
        ASSERT_TRUE(env.package(FixtureBook::small()));
        data = std::make_unique<SQLData>();
    }

    // Collects one field of the words in both volumes, from the listening units or the word units.
    // The field is chosen by pointer to member, so one helper serves meanings, examples and words.
    // Being a set, the result answers whether a text occurs in the book, not how often.
    std::set<std::string> bookField(std::string SWord::*field, bool hearing) const {
        std::set<std::string> all;
        for (const auto* units : hearing
                                     ? std::vector{&data->upHearingUnits, &data->downHearingUnits}
                                     : std::vector{&data->upUnits, &data->downUnits}) {
            for (const auto& unit : *units) {
                for (const auto& word : unit) {
                    all.insert(word.*field);
                }
            }
        }
        return all;
    }

    // Members are destroyed in reverse order, so data goes before the environment it was loaded
    // from.
    DataEnvironment env;
    std::unique_ptr<SQLData> data;
};

// Gives the four builders one signature so that tests can loop over them. The vector is resized to
// four first because the builders write through references to its elements. The result is the
// place of the right answer counted from 1, so its text is out[place - 1].
int build(SQLData& d, int which, int c, const SWord& w, std::vector<std::string>& out) {
    out.assign(4, "");
    switch (which) {
        case 0:
            return d.setSelectedSubject(c, w.meaning, out[0], out[1], out[2], out[3]);
        case 1:
            return d.setSelectedSubjectLiju(c, w.example, out[0], out[1], out[2], out[3]);
        case 2:
            return d.setSelectedSubjectExplain(c, w, out[0], out[1], out[2], out[3]);
        default:
            return d.setSelectedSubjectTestHearing(c, w, out[0], out[1], out[2], out[3]);
    }
}

// Indexed by the same number as build(): the field whose text that builder offers as a choice.
// Builders 2 and 3 both offer the word itself.
std::string SWord::*const kFields[] = {&SWord::meaning, &SWord::example, &SWord::word,
                                       &SWord::word};

TEST_F(SQLDataChoice, FourWordsGiveAllFour) {
    data->OpenUnitXue(0);  // exactly four words
    ASSERT_EQ(data->currentWords.size(), 4u);
    for (int which : {0, 1, 2}) {
        // A multiset, so a choice offered twice in place of another fails even if two words share
        // a text.
        std::multiset<std::string> unit;
        for (const auto& word : data->currentWords) {
            unit.insert(word.*kFields[which]);
        }
        for (std::uint32_t seed = 1; seed <= 60; ++seed) {
            engine::seedRandom(seed);
            // Seeds 1 to 60 modulo 4 make each word of the unit the right answer 15 times.
            int c = static_cast<int>(seed % 4);
            const SWord& correct = data->currentWords[static_cast<size_t>(c)];
            std::vector<std::string> out;
            int place = build(*data, which, c, correct, out);
            ASSERT_GE(place, 1);
            ASSERT_LE(place, 4);
            EXPECT_EQ(out[static_cast<size_t>(place - 1)], correct.*kFields[which]);
            EXPECT_EQ(std::multiset<std::string>(out.begin(), out.end()), unit)
                << "builder " << which << " seed " << seed;
        }
    }
}

TEST_F(SQLDataChoice, LargerUnitGivesDistinctChoicesFromTheUnit) {
    data->OpenUnitXue(2);  // five words
    std::set<std::string> unit;
    for (const auto& word : data->currentWords) {
        unit.insert(word.meaning);
    }
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        engine::seedRandom(seed);
        int c = static_cast<int>(seed % 5);
        const SWord& correct = data->currentWords[static_cast<size_t>(c)];
        std::vector<std::string> out;
        int place = build(*data, 0, c, correct, out);
        EXPECT_EQ(out[static_cast<size_t>(place - 1)], correct.meaning);
        // Four different texts in the set mean that no choice is repeated. With five words in the
        // unit, the builder never needs a filler from outside it.
        EXPECT_EQ(std::set<std::string>(out.begin(), out.end()).size(), 4u);
        for (const auto& choice : out) {
            EXPECT_TRUE(unit.count(choice)) << choice;
        }
    }
}

// With fewer than four words the unit cannot fill the choices, so the rest may come from anywhere
// in the book. Fillers are therefore checked against both volumes, and against listening items
// when the listening builder is used.
TEST_F(SQLDataChoice, SmallUnitTakesFillersFromTheBook) {
    data->OpenUnitXue(1);  // three words
    for (int which : {0, 2, 3}) {
        bool hearing = which == 3;
        std::set<std::string> book = bookField(kFields[which], hearing);
        if (hearing) {
            // Cut to one item so that the other three choices have to be fillers.
            data->currentHearingWords.resize(1);
        }
        bool sawRepeat = false;
        std::set<int> places;
        for (std::uint32_t seed = 1; seed <= 400; ++seed) {
            engine::seedRandom(seed);
            const SWord& correct = hearing ? data->currentHearingWords[0] : data->currentWords[0];
            std::vector<std::string> out;
            int place = build(*data, which, 0, correct, out);
            places.insert(place);
            ASSERT_EQ(out[static_cast<size_t>(place - 1)], correct.*kFields[which]);
            for (const auto& choice : out) {
                EXPECT_TRUE(book.count(choice)) << choice;
            }
            sawRepeat = sawRepeat || std::set<std::string>(out.begin(), out.end()).size() < 4;
        }
        // Over 400 seeds the answer must turn up in each of the four places, which a fixed
        // position would fail.
        EXPECT_EQ(places, (std::set<int>{1, 2, 3, 4}));
        // Nothing keeps a filler from repeating another choice.
        EXPECT_TRUE(sawRepeat) << which;
    }
}

// The index only tells the builder which word of the unit is the answer. With -1 or 17, both
// outside the five-word unit, no drawn word can match it, and the answer text must still be put at
// the returned place.
TEST_F(SQLDataChoice, CorrectIndexNotDrawnStillPlacesTheAnswer) {
    data->OpenUnitXue(2);
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        engine::seedRandom(seed);
        std::vector<std::string> out(4);
        int place = data->setSelectedSubject(-1, "答案", out[0], out[1], out[2], out[3]);
        EXPECT_EQ(out[static_cast<size_t>(place - 1)], "答案");
        place = data->setSelectedSubject(17, "答案", out[0], out[1], out[2], out[3]);
        EXPECT_EQ(out[static_cast<size_t>(place - 1)], "答案");
    }
}

struct TileCase {
    std::string word;
    std::vector<std::string> pieces;  // empty: sizes are drawn
};

// Takes the loaded book from SQLDataChoice and adds a word with its expected cut as the parameter.
class SQLDataTiles : public SQLDataChoice, public ::testing::WithParamInterface<TileCase> {};

TEST_P(SQLDataTiles, PiecesSlotsAndDistractors) {
    const TileCase& c = GetParam();
    // Spaces are never tiles: "Ice cream" is spelled from the eight letters "Icecream".
    std::string letters = NewWordData::DeleteStrNull(c.word);
    std::set<std::vector<std::string>> cuts;
    std::set<size_t> counts;
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        engine::seedRandom(seed);
        std::vector<SSelect> tiles = data->setSelectedSubjectCh(c.word);
        ASSERT_EQ(tiles.size(), data->selections.size());

        std::vector<std::string> pieces;
        std::vector<std::string> distractors;
        std::vector<const SSelect*> byOrder;
        for (size_t i = 0; i < tiles.size(); ++i) {
            EXPECT_EQ(tiles[i].slot, static_cast<int>(i));
            // A positive order marks a piece of the word and gives its position from 1; any other
            // tile is a distractor.
            if (tiles[i].order > 0) {
                byOrder.push_back(&tiles[i]);
            } else {
                distractors.push_back(tiles[i].text);
            }
        }
        // The pieces are sorted by order first, so the check does not depend on where the tiles
        // lie.
        std::sort(byOrder.begin(), byOrder.end(),
                  [](const SSelect* a, const SSelect* b) { return a->order < b->order; });
        std::string joined;
        for (size_t k = 0; k < byOrder.size(); ++k) {
            // Orders must run 1, 2, 3 without a gap or a repeat, or the word could not be
            // completed.
            ASSERT_EQ(byOrder[k]->order, static_cast<int>(k + 1));
            ASSERT_GE(byOrder[k]->text.size(), 1u);
            ASSERT_LE(byOrder[k]->text.size(), 2u);
            pieces.push_back(byOrder[k]->text);
            joined += byOrder[k]->text;
        }
        EXPECT_EQ(joined, letters);
        if (!c.pieces.empty()) {
            EXPECT_EQ(pieces, c.pieces);
        }
        cuts.insert(pieces);
        // Three to six distractors are added to the pieces, so "elephant" with its four pieces
        // gives 7 to 10 tiles.
        ASSERT_GE(tiles.size(), pieces.size() + 3);
        ASSERT_LE(tiles.size(), pieces.size() + 6);
        counts.insert(tiles.size() - pieces.size());

        // Starts with the pieces, so a distractor fails when it equals a piece as well as when it
        // equals another distractor.
        std::set<std::string> seen(pieces.begin(), pieces.end());
        for (const auto& d : distractors) {
            ASSERT_GE(d.size(), 1u);
            ASSERT_LE(d.size(), 2u);
            bool allCapitals = std::all_of(d.begin(), d.end(), ::isupper);
            bool allSmall = std::all_of(d.begin(), d.end(), ::islower);
            EXPECT_TRUE(allCapitals || allSmall) << d;
            // A small "i" must not appear in a distractor, while a capital "I" may.
            EXPECT_TRUE(allCapitals || d.find('i') == std::string::npos) << d;
            EXPECT_TRUE(seen.insert(d).second) << "repeated tile " << d;
        }
    }
    // Each permitted number of distractors has to occur at least once in the 300 seeds.
    EXPECT_EQ(counts, (std::set<size_t>{3, 4, 5, 6}));
    if (c.pieces.empty()) {
        EXPECT_GT(cuts.size(), 1u) << "short words are cut at random";
    }
}

// The longer words have one fixed cut, pairs from the left with an odd letter last: "pencils"
// gives pe, nc, il, s. "apple" and "cat" are cut at random, and "I" can only be one piece.
INSTANTIATE_TEST_SUITE_P(Words, SQLDataTiles,
                         ::testing::Values(TileCase{"elephant", {"el", "ep", "ha", "nt"}},
                                           TileCase{"pencils", {"pe", "nc", "il", "s"}},
                                           TileCase{"Ice cream", {"Ic", "ec", "re", "am"}},
                                           TileCase{"apple", {}}, TileCase{"I", {"I"}},
                                           TileCase{"cat", {}}));

TEST_F(SQLDataChoice, TilesOfNothing) {
    // Fills the selections first, so that finding them empty afterwards shows the next call
    // cleared them.
    data->setSelectedSubjectCh("apple");
    EXPECT_TRUE(data->setSelectedSubjectCh("").empty());
    EXPECT_TRUE(data->selections.empty());
    EXPECT_TRUE(data->setSelectedSubjectCh("   ").empty());
}

}  // namespace
