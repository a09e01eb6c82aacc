/*
 * Feeds literal texts to the two exam parsers and compares what comes out, with no scene involved.
 * TestPaperReader turns a JSON array into questions and reports picture addresses through a
 * callback; its title, mark and picture helpers are checked alone first and then again through
 * whole questions. The helper named read bundles the result code, questions and pictures of one
 * call, so a case can check them together. TestPaperListText reads the list of papers by the
 * position of its keys, which is why its cases dwell on key order, spacing and cut texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "scenes/exam/TestPaperListText.h"
#include "scenes/exam/TestPaperReader.h"

namespace {

using Pictures = std::vector<std::pair<std::string, std::string>>;

struct Read {
    TestPaperReader::Result result;
    std::vector<TestPaperJsonData> questions;
    Pictures pictures;
};

// The callback holds a reference to the local r, so it may run only while ParsingJson is running.
// Pictures are kept in the order in which they are reported, duplicates included.
Read read(const std::string& text) {
    Read r;
    r.result = TestPaperReader::ParsingJson(
        text, r.questions, [&r](const std::string& address, const std::string& file) {
            r.pictures.emplace_back(address, file);
        });
    return r;
}

// The cut falls after the first line break, which stays with the instruction. Later breaks belong
// to the body, so the picture case keeps its two lines together. Without a break the whole title
// is body.
TEST(TestPaperReader, SplitsTitles) {
    struct Case {
        std::string title, instruction, body;
    } cases[] = {
        {"选出正确答案。\nI am Sarah.", "选出正确答案。\n", "I am Sarah."},
        {"看图。\n第一行\n第二行", "看图。\n", "第一行\n第二行"},
        {"Good morning.", "", "Good morning."},
        {"\n", "\n", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        // Both outputs start with old text, so a case that expects an empty part also proves that
        // ParsingTitle overwrites what was there.
        std::string body = "old", instruction = "old";
        TestPaperReader::ParsingTitle(c.title, body, instruction);
        EXPECT_EQ(instruction, c.instruction) << c.title;
        EXPECT_EQ(body, c.body) << c.title;
    }
}

// Only the mark itself goes: "I # am" keeps the spaces on both sides and ends up with two. A body
// that names a picture keeps its mark, because cutting it would change the file name.
TEST(TestPaperReader, RemovesMarksFromTextBodiesOnly) {
    struct Case {
        std::string body, out;
        bool marked;
    } cases[] = {
        {"I # am", "I  am", true},
        {"##a#", "a", true},
        {"no marks", "no marks", false},
        {"cat#1.png", "cat#1.png", false},
    };
    for (const Case& c : cases) {
        bool marked = false;
        EXPECT_EQ(TestPaperReader::ParsingTitleLeft(c.body, marked), c.out) << c.body;
        EXPECT_EQ(marked, c.marked) << c.body;
    }
}

// The file name is what follows the last slash, or the whole text if there is none. Spaces are
// dropped from the address as well as from the name, so "red apple.png" is reported and returned
// as "redapple.png".
TEST(TestPaperReader, TurnsPictureAddressesIntoFileNames) {
    struct Case {
        std::string text, file, address;
    } cases[] = {
        {"http://h/ovra/testpaper/img/red apple.png", "redapple.png",
         "http://h/ovra/testpaper/img/redapple.png"},
        {"http://h/a/b/cat.jpg", "cat.jpg", "http://h/a/b/cat.jpg"},
        // Any mention counts: a sentence that names a file is taken for a picture.
        {"Draw it in pic.png now", "Drawitinpic.pngnow", "Drawitinpic.pngnow"},
        {"cat", "cat", ""},
    };
    for (const Case& c : cases) {
        Pictures seen;
        const std::string file = TestPaperReader::ParsingImageName(
            c.text,
            [&seen](const std::string& a, const std::string& f) { seen.emplace_back(a, f); });
        EXPECT_EQ(file, c.file) << c.text;
        // An empty address in the table means that the callback must not be called at all, while
        // the text itself still comes back as the result.
        if (c.address.empty()) {
            EXPECT_TRUE(seen.empty()) << c.text;
        } else {
            ASSERT_EQ(seen.size(), 1u) << c.text;
            EXPECT_EQ(seen[0], std::make_pair(c.address, c.file));
        }
    }
}

// Keys "1" to "5" fill items from index 0, so key "2" lands in items[1]; "option1" to "option3"
// fill answers the same way. The value of "option" is stored as written, so answer 2 means the
// second item.
TEST(TestPaperReader, ReadsEveryKeyOfAQuestion) {
    const Read r = read(R"([
        {"type":1,"title":"选一选。\nWhat # colour?","1":"red","2":"http://h/p/blue.png",
         "3":"green","4":"pink","5":"black","option":2,"option1":"x"},
        {"type":6,"title":"排一排。","1":"1","2":"2","3":"3","option1":"I","option2":"am",
         "option3":"Tom"},
        {"type":5,"title":"读一读。\nWho is she?","reading":"She is Amy.","1":"Amy","2":"Tom",
         "option":1}
    ])");
    // These checks must stop the test on failure, since the lines below index the questions
    // directly.
    ASSERT_EQ(r.result, TestPaperReader::Result::Read);
    ASSERT_EQ(r.questions.size(), 3u);
    const TestPaperJsonData& a = r.questions[0];
    EXPECT_EQ(a.number, 1);
    EXPECT_EQ(a.kind, 1);
    EXPECT_TRUE(a.isChoice());
    EXPECT_EQ(a.instruction, "选一选。\n");
    EXPECT_EQ(a.body, "What  colour?");
    EXPECT_TRUE(a.marked);
    EXPECT_EQ(a.items[1], "blue.png");
    EXPECT_EQ(a.items[4], "black");
    EXPECT_EQ(a.answer, 2);
    EXPECT_EQ(a.answers[0], "x");
    EXPECT_EQ(r.pictures, (Pictures{{"http://h/p/blue.png", "blue.png"}}));

    const TestPaperJsonData& b = r.questions[1];
    EXPECT_EQ(b.number, 2);
    // With no line break in the title there is no instruction, and a question without an "option"
    // key keeps the answer 0.
    EXPECT_EQ(b.instruction, "");
    EXPECT_EQ(b.body, "排一排。");
    EXPECT_FALSE(b.marked);
    EXPECT_EQ(b.answers[2], "Tom");
    EXPECT_EQ(b.answer, 0);
    EXPECT_EQ(r.questions[2].passage, "She is Amy.");
}

// A value of the wrong JSON type leaves the field at its default instead of failing the question:
// the text "1" gives kind 0, and the number 3 gives an empty item. Fractions are cut, not rounded,
// so 4.9 becomes 4.
TEST(TestPaperReader, TakesNumbersOnlyAsNumbersAndTextsOnlyAsTexts) {
    const Read r = read(R"([{"type":"1","option":"2","1":3,"title":7},{"type":4.9,"option":-1},
                            {"type":99}])");
    ASSERT_EQ(r.questions.size(), 3u);
    EXPECT_EQ(r.questions[0].kind, 0);
    EXPECT_EQ(r.questions[0].answer, 0);
    EXPECT_EQ(r.questions[0].items[0], "");
    EXPECT_EQ(r.questions[0].body, "");
    EXPECT_EQ(r.questions[1].kind, 4);
    EXPECT_EQ(r.questions[1].answer, -1);
    // Read and counted, but no kind that gets a page.
    EXPECT_FALSE(r.questions[2].isScored());
}

// Unreadable text yields no questions even when a complete one comes before the damage, as in the
// array that lacks its closing bracket. The 5000 nested brackets are balanced, so it is their
// depth that gets them refused. The explicit length 17 keeps the zero byte in the string, which
// would otherwise end there.
TEST(TestPaperReader, RefusesWhatIsNoArrayOfQuestions) {
    struct Case {
        std::string text;
        TestPaperReader::Result result;
        std::size_t questions;
    } cases[] = {
        {"", TestPaperReader::Result::Empty, 0},
        {R"({"type":1})", TestPaperReader::Result::Unreadable, 0},
        {"[{\"type\":1}", TestPaperReader::Result::Unreadable, 0},
        {"not json", TestPaperReader::Result::Unreadable, 0},
        {std::string(5000, '[') + std::string(5000, ']'), TestPaperReader::Result::Unreadable, 0},
        // A raw control character is no JSON; an escaped one is a text like any other.
        {std::string("[{\"title\":\"a\0b\"}]", 17), TestPaperReader::Result::Unreadable, 0},
        {R"([{"title":"a\u0000b"}])", TestPaperReader::Result::Read, 1},
        {R"([1,"x",{"type":2}])", TestPaperReader::Result::Read, 1},
        {"[]", TestPaperReader::Result::Read, 0},
    };
    for (const Case& c : cases) {
        const Read r = read(c.text);
        // Only the first 40 characters go into the message, because one case is 10000 characters
        // long.
        EXPECT_EQ(r.result, c.result) << c.text.substr(0, 40);
        EXPECT_EQ(r.questions.size(), c.questions) << c.text.substr(0, 40);
    }
    // Elements that are no objects keep their places in the numbering.
    EXPECT_EQ(read(R"([1,"x",{"type":2}])").questions[0].number, 3);
}

// Builds one entry with the keys in the order the parser expects and with numbers in quotes. The
// star goes under "username". Nothing is escaped, so a quote in an argument would break the text.
std::string item(const std::string& count, const std::string& id, const std::string& name,
                 const std::string& star) {
    return "{\"examCount\":\"" + count + "\",\"id\":\"" + id + "\",\"name\":\"" + name +
           "\",\"needLeisTime\":\"0\",\"testTime\":\"45\",\"username\":\"" + star + "\"}";
}

TEST(TestPaperListText, ReadsItemsInTheirOrder) {
    const auto papers = TestPaperListText::Parse("[" + item("12", "101", "第一单元", "1") + "," +
                                                 item("9", "102", "Unit 2", "abc") + "," +
                                                 item("3", "103", "x", "") + "]");
    ASSERT_EQ(papers.size(), 3u);
    EXPECT_EQ(papers[0].questionCount, 12);
    EXPECT_EQ(papers[0].id, 101);
    EXPECT_EQ(papers[0].name, "第一单元");
    EXPECT_EQ(papers[0].time, 45);
    EXPECT_EQ(papers[0].star, 1);
    EXPECT_EQ(papers[1].name, "Unit 2");
    // A name or an empty value is no number: an empty star.
    EXPECT_EQ(papers[1].star, 0);
    EXPECT_EQ(papers[2].star, 0);
}

// The id case "123456789" comes back as 12345678: eight digits are kept at most. The name "long"
// has no closing quote and runs to the end of the text. The last two rows show that even a damaged
// first key still produces one item, with id 0 and no name.
TEST(TestPaperListText, SkipsKeysOutOfPlaceAndSurvivesCutText) {
    struct Case {
        std::string text;
        std::size_t papers;
        int id;
        std::string name;
    } cases[] = {
        {R"({"code":-1})", 0, 0, ""},
        {"", 0, 0, ""},
        // White space after the colon: the value starts one place early and is no number.
        {R"({"examCount": "4","id":"7","name":"a"})", 1, 0, ""},
        // Keys in another order are skipped; the item is kept with what was read.
        {R"({"examCount":"4","name":"a","id":"7"})", 1, 0, "a"},
        {R"({"examCount":"4","id":"123456789","name":"long)", 1, 12345678, "long"},
        {"examCount", 1, 0, ""},
        {"examXount\":", 1, 0, ""},
    };
    for (const Case& c : cases) {
        const auto papers = TestPaperListText::Parse(c.text);
        ASSERT_EQ(papers.size(), c.papers) << c.text;
        // Rows that expect no papers have nothing to index, so their id and name columns are not
        // used.
        if (!papers.empty()) {
            EXPECT_EQ(papers[0].id, c.id) << c.text;
            EXPECT_EQ(papers[0].name, c.name) << c.text;
        }
    }
}

}  // namespace
