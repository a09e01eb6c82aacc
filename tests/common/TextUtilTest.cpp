/*
 * Checks the text helpers on fixed byte strings: conversion between GBK and UTF-8, URL encoding,
 * hex digits, lower-casing, substring cutting and phonetic marks, then a font offset and two
 * clocks. Expected texts are spelled as escaped bytes, so the results don't depend on how the
 * compiler reads this source. The cases concentrate on limits, such as truncated characters,
 * unconvertible input and empty strings. No state passes from one test to the next.
 */
#include "common/TextUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Both constants hold the same four characters, at two bytes each in GBK and three each in UTF-8.
// The tests below therefore cut out the first character with substr(0, 2) here and substr(0, 3)
// there.
const std::string kShaoErYingYuGbk = "\xC9\xD9\xB6\xF9\xD3\xA2\xD3\xEF";
const std::string kShaoErYingYuUtf8 = "\xE5\xB0\x91\xE5\x84\xBF\xE8\x8B\xB1\xE8\xAF\xAD";

TEST(TextUtil, GbkAndUtf8ConvertBothWays) {
    EXPECT_EQ(gbk2utf8(kShaoErYingYuGbk), kShaoErYingYuUtf8);
    EXPECT_EQ(gbk2utf8(kShaoErYingYuGbk.c_str()), kShaoErYingYuUtf8);
    EXPECT_EQ(utf82gbk(kShaoErYingYuUtf8), kShaoErYingYuGbk);
    EXPECT_EQ(gbk2utf8("Veltaro 123"), "Veltaro 123");
    EXPECT_EQ(gbk2utf8(""), "");
}

TEST(TextUtil, StringFormReadsAtMost512BytesAndKeepsWholeCharactersIn511) {
    // 300 characters of GBK (600 bytes): only the first 512 bytes (256 characters) are read,
    // and of their 768 UTF-8 bytes only the 170 whole characters in 511 bytes are kept.
    std::string gbk;
    std::string utf8;
    for (int i = 0; i < 300; ++i) {
        gbk += kShaoErYingYuGbk.substr(0, 2);
        // 170 characters take 510 bytes; a 171st would end at byte 513, past the 511 that are
        // kept.
        if (i < 170) {
            utf8 += kShaoErYingYuUtf8.substr(0, 3);
        }
    }
    const std::string out = gbk2utf8(gbk);
    EXPECT_EQ(out.size(), 510u);
    EXPECT_EQ(out, utf8);
}

TEST(TextUtil, ConversionStopsAtAnUnconvertibleSequence) {
    // U+00E6 is outside GB2312: the text before it stays, the rest is dropped.
    EXPECT_EQ(utf82gbk("ab\xC3\xA6"
                       "cd"),
              "ab");
    // A lone lead byte in GBK input.
    EXPECT_EQ(gbk2utf8("xy\xC9"), "xy");
}

TEST(TextUtil, BufferFormZeroFillsTheWholeOutput) {
    char out[16];
    // Filling with 'Z' first means that a zero found later must have been written by the call.
    std::memset(out, 'Z', sizeof out);
    EXPECT_EQ(gbk2utf8(kShaoErYingYuGbk.data(), 2, out, sizeof out), 0);
    EXPECT_EQ(std::string(out), kShaoErYingYuUtf8.substr(0, 3));
    for (std::size_t i = 3; i < sizeof out; ++i) {
        EXPECT_EQ(out[i], '\0') << i;
    }
    // A code set the library does not know converts nothing and leaves zeros.
    std::memset(out, 'Z', sizeof out);
    // The result is 0 here just as after the successful conversion above, so the buffer is what
    // shows that nothing was converted.
    EXPECT_EQ(convert("no-such-charset", "utf-8", "abc", 3, out, sizeof out), 0);
    EXPECT_EQ(out[0], '\0');
}

TEST(TextUtil, UrlEncode) {
    // A space becomes '+', so a real '+' has to become %2B. Other bytes are escaped one at a time,
    // which turns one three-byte character into three groups.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a b+c~", "a+b%2Bc~"},
        {"\xE4\xB8\xAD", "%E4%B8%AD"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"=&?/%", "%3D%26%3F%2F%25"},
        {"", ""},
        {std::string("\x00\x7F", 2), "%00%7F"},
    };
    for (const auto& [in, expected] : cases) {
        EXPECT_EQ(UrlEncode(in), expected) << in;
    }
}

TEST(TextUtil, ToHexUsesCapitals) {
    const std::string digits = "0123456789ABCDEF";
    for (unsigned char v = 0; v < 16; ++v) {
        EXPECT_EQ(ToHex(v), digits[v]);
    }
}

TEST(TextUtil, StrlwrChangesOnlyAsciiCapitals) {
    // strlwr works in place, so the text must be a writable array, and it returns the pointer it
    // was given. '@' and '[' sit directly before 'A' and after 'Z' in ASCII and catch a range
    // check that is off by one.
    char text[] = "ABC\xE6\xB1\x89\xE5\xAD\x97xY[@";
    EXPECT_EQ(strlwr(text), text);
    EXPECT_STREQ(text, "abc\xE6\xB1\x89\xE5\xAD\x97xy[@");
}

TEST(TextUtil, CharMid) {
    struct Case {
        const char* text;
        int start;
        int drop;
        const char* expected;
    };
    const Case cases[] = {
        {"abcdef", 2, 1, "cde"}, {"abc", 5, 0, ""},    {"abcdef", 0, 0, "abcdef"},
        {"abcdef", 3, 3, ""},    {"abcdef", 1, 9, ""}, {"abc", 3, 0, ""},
    };
    // The two numbers count characters skipped at the front and dropped at the end: "abcdef" with
    // 2 and 1 leaves "cde". When they use up the whole text or more, the result is empty.
    for (const auto& c : cases) {
        EXPECT_EQ(CharMid(c.text, c.start, c.drop), c.expected)
            << c.text << " " << c.start << " " << c.drop;
    }
}

TEST(TextUtil, SymbolReplacesTheTwoPhoneticMarks) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\xCB\x88\xC3\xA6pl", "`\xC3\xA6pl"},  // ˈæpl
        {"b\xC9\x94\xCB\x90l", "b\xC9\x94:l"},  // bɔːl
        {"\xCB\x88"
         "a\xCB\x90\xCB\x88",
         "`a:`"},
        {"\xCB", "\xCB"},          // a lone lead byte passes
        {"\xCB\x89", "\xCB\x89"},  // other marks pass
        {"", ""},
    };
    for (const auto& [in, expected] : cases) {
        EXPECT_EQ(symbol(in), expected);
    }
}

TEST(TextUtil, GetFontPosMove) {
    // Each step moves x by 12, so 3 steps from 100 give 136, while y stays as it was.
    const FontPos moved = getFontPosMove(3, FontPos{100.0f, 40.0f});
    EXPECT_FLOAT_EQ(moved.x, 136.0f);
    EXPECT_FLOAT_EQ(moved.y, 40.0f);
    EXPECT_FLOAT_EQ(getFontPosMove(0, FontPos{5.0f, 1.0f}).x, 5.0f);
}

TEST(TextUtil, ClocksAgree) {
    // The seconds are read first, so the ticks can't be behind them. In the opposite order the
    // unsigned difference could wrap to a huge value and fail. The product is formed in 64 bits
    // and then cut to 32, and unsigned subtraction stays right across a wrap.
    const long long seconds = GetTime();
    EXPECT_GT(seconds, 1600000000LL);
    const std::uint32_t ticks = GetTickCount();
    // The tick count is the same clock in milliseconds, wrapped to 32 bits.
    const auto expected = static_cast<std::uint32_t>(static_cast<std::uint64_t>(seconds) * 1000u);
    const std::uint32_t diff = ticks - expected;
    EXPECT_LT(diff, 5000u);
}

}  // namespace
