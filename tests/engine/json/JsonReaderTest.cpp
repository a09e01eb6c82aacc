/*
 * Feeds valid, over-nested and broken text to JsonReader::parse and judges it by its return value,
 * the document it fills and the optional error text. Good input has to survive the loss of its
 * source buffer, and failed input has to leave the document null. A helper builds balanced text of
 * an exact depth, so that a limit can be tried from both sides.
 */
#include "engine/json/JsonReader.h"

#include <gtest/gtest.h>

#include <string>

using engine::JsonReader;

namespace {

// The innermost value is a plain 0, so depth counts containers only: nested("[", "]", 2) gives
// "[[0]]".
std::string nested(const std::string& open, const std::string& close, unsigned depth) {
    std::string text;
    for (unsigned i = 0; i < depth; ++i) {
        text += open;
    }
    text += "0";
    for (unsigned i = 0; i < depth; ++i) {
        text += close;
    }
    return text;
}

TEST(JsonReaderTest, ReadsADocumentThatOwnsItsTexts) {
    rapidjson::Document doc;
    {
        std::string text =
            R"({"name":"a\"b\u4e2d","list":[1,-2,3.5,true,null],"big":18446744073709551615})";
        ASSERT_TRUE(JsonReader::parse(doc, text));
        // Overwrites the source characters; a document that still pointed into them would fail the
        // checks below.
        text.assign(text.size(), 'x');
    }
    ASSERT_TRUE(doc.IsObject());
    EXPECT_STREQ(doc["name"].GetString(), "a\"b\xe4\xb8\xad");
    EXPECT_EQ(doc["list"].Size(), 5u);
    EXPECT_EQ(doc["list"][1].GetInt(), -2);
    // The number is 2^64 - 1, the largest that an unsigned 64-bit integer holds.
    EXPECT_TRUE(doc["big"].IsUint64());
}

TEST(JsonReaderTest, NestingUpToTheLimitIsReadAndOneLevelMoreIsRefused) {
    for (const auto& [open, close] : {std::pair{"[", "]"}, std::pair{"{\"k\":", "}"}}) {
        rapidjson::Document doc;
        EXPECT_TRUE(JsonReader::parse(doc, nested(open, close, JsonReader::kMaxDepth))) << open;
        std::string error;
        EXPECT_FALSE(JsonReader::parse(doc, nested(open, close, JsonReader::kMaxDepth + 1), &error))
            << open;
        EXPECT_NE(error.find("nested more than 64 levels"), std::string::npos) << error;
        EXPECT_TRUE(doc.IsNull());
    }
    rapidjson::Document doc;
    // The limit is inclusive: with 2, "[[0]]" is read and "[[[0]]]" is refused.
    EXPECT_FALSE(JsonReader::parse(doc, nested("[", "]", 3), nullptr, 2));
    EXPECT_TRUE(JsonReader::parse(doc, nested("[", "]", 2), nullptr, 2));
}

// The answer that once overflowed the main thread's stack at every start.
TEST(JsonReaderTest, AHugeRunOfOpeningBracketsIsMalformedNotACrash) {
    for (const char* open : {"[", "{\"a\":", "[{\"a\":"}) {
        std::string text;
        while (text.size() < 400000) {
            text += open;
        }
        rapidjson::Document doc;
        std::string error;
        EXPECT_FALSE(JsonReader::parse(doc, text, &error)) << open;
        EXPECT_FALSE(error.empty());
    }
}

TEST(JsonReaderTest, MalformedTextSaysWhereAndLeavesTheDocumentNull) {
    const struct {
        const char* text;
        std::size_t offset;
    } cases[] = {
        {"", 0}, {"[1,2", 4}, {"{\"a\":1} x", 8}, {"[1,]", 3}, {"nul", 3}, {"\"\\u12\"", 1},
    };
    for (const auto& c : cases) {
        rapidjson::Document doc;
        // Fills the document first, so the null check below shows that a failure clears earlier
        // content.
        ASSERT_TRUE(JsonReader::parse(doc, "[1]"));
        std::string error;
        EXPECT_FALSE(JsonReader::parse(doc, c.text, &error)) << c.text;
        EXPECT_TRUE(doc.IsNull()) << c.text;
        // rfind from position 0 can match only at the start, which makes this a prefix check:
        // "[1,2" must give "at byte 4: ", the end of the text.
        EXPECT_EQ(error.rfind("at byte " + std::to_string(c.offset) + ": ", 0), 0u)
            << c.text << " -> " << error;
    }
}

}  // namespace
