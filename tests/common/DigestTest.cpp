/*
 * Pins the exact output of the digest, request signature, password coding, Base16 and Base64
 * helpers. Published vectors cover MD5 and Base64; the signature is recomputed step by step from
 * MD5 and its own constants; the password coding is checked by its layout and by decoding it
 * again. Much of the rest fixes behaviour at the edges: length limits, malformed input, null
 * pointers and what has been written when a decode fails.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/Base16.h"
#include "common/Base64.h"
#include "common/Md5.h"
#include "common/PasswordCode.h"
#include "common/RequestSignature.h"
#include "common/TextUtil.h"

namespace {

TEST(Md5, Rfc1321TestSuite) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, digest] : cases) {
        EXPECT_EQ(MD5(text), digest) << text;
    }
}

TEST(Md5, IncrementalUpdatesMatchOneCall) {
    // Pieces that straddle the 64-byte block boundary in different ways.
    const std::string text(200, 'q');
    MD5_CTX context;
    MD5Init(&context);
    // Running totals are 1, 63, 66, 130 and 200: one byte short of a block, then across its end,
    // then a full block's worth from an uneven start. The sizes must add up to the text's length,
    // or the digests would cover different data.
    const unsigned sizes[] = {1, 62, 3, 64, 70};
    unsigned offset = 0;
    for (unsigned size : sizes) {
        MD5Update(&context, reinterpret_cast<const unsigned char*>(text.data()) + offset, size);
        offset += size;
    }
    unsigned char digest[16];
    MD5Final(digest, &context);
    EXPECT_EQ(Base16::encode(digest, 16, false), MD5(text));
}

TEST(Md5, TextIsCutAt511Bytes) {
    const std::string longText(600, 'x');
    EXPECT_EQ(MD5(longText), MD5(longText.substr(0, 511)));
    // Shows that byte 511 still counts, so the limit is not lower than the line above suggests.
    EXPECT_NE(MD5(longText.substr(0, 511)), MD5(longText.substr(0, 510)));
}

// Adds kTimeAddend to the time, hashes the decimal text, drops kFirstDrop characters from both
// ends, hashes the slice and drops kSecondDrop from both ends. The 24 characters left of 32 mean
// that kSecondDrop is 4.
TEST(RequestSignature, FollowsTheTwoDigestSteps) {
    for (const char* t : {"0", "1700000000", "1735689600"}) {
        const std::string sum = std::to_string(std::stoll(t) + request_signature::kTimeAddend);
        const std::string first = MD5(sum);
        const std::string slice =
            first.substr(request_signature::kFirstDrop, 32 - 2 * request_signature::kFirstDrop);
        const std::string expected = MD5(slice).substr(request_signature::kSecondDrop,
                                                       32 - 2 * request_signature::kSecondDrop);
        const std::string m = GetMD5Code(t);
        EXPECT_EQ(m, expected);
        EXPECT_EQ(m.size(), 24u);
        EXPECT_EQ(m.find_first_not_of("0123456789abcdef"), std::string::npos);
    }
    EXPECT_NE(GetMD5Code("1700000000"), GetMD5Code("1700000001"));
}

TEST(PasswordCode, RoundTripsWithPasswordBytesAtEveryFifthPosition) {
    for (const std::string password : {"", "a", "abc123", "P@ss w0rd!~", "123456789012345"}) {
        const std::string coded = PasswordCode(password);
        // Four fillers come before each password byte and four after the last: "a" gives 9
        // characters with the 'a' at index 4, "abc123" gives 34 with its bytes at 4, 9 and so on
        // to 29.
        ASSERT_EQ(coded.size(), 5 * password.size() + 4) << password;
        for (std::size_t i = 0; i < password.size(); ++i) {
            EXPECT_EQ(coded[4 + 5 * i], password[i]);
        }
        EXPECT_EQ(CodePassword(coded), password);
    }
    EXPECT_EQ(CodePassword(""), "");
    // Three characters do not reach index 4, where the first password byte would be, so nothing is
    // decoded.
    EXPECT_EQ(CodePassword("abc"), "");
}

TEST(PasswordCode, FillersAreRandomAndPrintable) {
    const std::string a = PasswordCode("abcdef");
    const std::string b = PasswordCode("abcdef");
    EXPECT_EQ(a.size(), 34u);
    // The two codes share the 6 password bytes, so the difference must come from the other 28
    // characters.
    EXPECT_NE(a, b);
    std::set<char> fillers;
    for (int round = 0; round < 200; ++round) {
        // An empty password gives just 4 fillers, so 200 rounds draw 800 of them, ample for each
        // of the 30 possible characters to turn up if they are drawn evenly.
        for (char c : PasswordCode("")) {
            EXPECT_TRUE(c > 0x20 && c < 0x7F);
            fillers.insert(c);
        }
    }
    EXPECT_EQ(fillers.size(), 30u);
}

// Coding keeps 24 bytes, hence 124 characters, and drops the rest without an error.
TEST(PasswordCode, LongPasswordsAreCutToTheCodedArea) {
    const std::string password(30, 'p');
    const std::string coded = PasswordCode(password);
    EXPECT_EQ(coded.size(), 5u * 24 + 4);
    EXPECT_EQ(CodePassword(coded), password.substr(0, 24));
    // Decoding has its own limit: 1000 characters hold 200 password positions, but the result
    // stops at 127.
    EXPECT_EQ(CodePassword(std::string(1000, 'z')).size(), 127u);
}

TEST(Base16, EncodeBothCases) {
    const unsigned char bytes[] = {0x00, 0xA1, 0xB2, 0xFF};
    EXPECT_EQ(Base16::encode(bytes, 4, false), "00a1b2ff");
    EXPECT_EQ(Base16::encode(bytes, 4, true), "00A1B2FF");
    EXPECT_EQ(Base16::encode(nullptr, 4, true), "");
    // Exactly two digits per byte with no room for a terminator, which is why the string below is
    // built with an explicit length.
    char out[8];
    EXPECT_FALSE(Base16::encode(bytes, 4, nullptr, true));
    EXPECT_FALSE(Base16::encode(nullptr, 4, out, true));
    EXPECT_TRUE(Base16::encode(bytes, 4, out, true));
    EXPECT_EQ(std::string(out, 8), "00A1B2FF");
}

TEST(Base16, Decode) {
    struct Case {
        std::string text;
        bool ok;
        std::vector<unsigned char> bytes;  // bytes written, also on failure
    };
    // An odd length is refused before anything is written, even though "A1b" starts with a good
    // pair. "00zz" fails only at its second pair, when the first byte is already out.
    const std::vector<Case> cases = {
        {"A1b2", true, {0xA1, 0xB2}}, {"A1b", false, {}},      {"G1", false, {}},
        {"0fF0", true, {0x0F, 0xF0}}, {"00zz", false, {0x00}}, {"", true, {}},
    };
    for (const auto& c : cases) {
        // The filler value shows where writing stopped: the byte after the expected ones must
        // still be 0xEE.
        unsigned char out[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
        EXPECT_EQ(Base16::decode(c.text.data(), c.text.size(), out), c.ok) << c.text;
        for (std::size_t i = 0; i < c.bytes.size(); ++i) {
            EXPECT_EQ(out[i], c.bytes[i]) << c.text;
        }
        EXPECT_EQ(out[c.bytes.size()], 0xEE) << c.text;
    }
    EXPECT_EQ(Base16::sm_base16val['a'], 10);
    EXPECT_EQ(Base16::sm_base16val['F'], 15);
    // 255 marks a character that is not a hex digit; it cannot be confused with a digit's value,
    // which is at most 15.
    EXPECT_EQ(Base16::sm_base16val['g'], 255);
}

TEST(Base64, EncodeRfc4648Vectors) {
    // The last pair reaches the two characters outside letters and digits: the bits of FB FF split
    // into 62, 63 and 60, which are '+', '/' and '8'.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xFB\xFF", 2), "+/8="},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(Base64::base64_encode(bytes), text);
        EXPECT_EQ(Base64::base64_decode(text), bytes);
    }
    // 100 bytes become 136 characters, longer than the 76 at which MIME encoders break lines, so a
    // wrapping encoder would be noticed.
    const std::string long_input(100, 'x');
    EXPECT_EQ(Base64::base64_encode(long_input).find('\n'), std::string::npos);
}

// Bad input is not reported as an error: the decoder returns the bytes gathered up to the stop,
// which is nothing when the first character is already outside the alphabet.
TEST(Base64, DecoderStopsAtPaddingOrOutsideCharacters) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"YW I=", "a"},            // stops at the blank; two characters give one byte
        {"YWJj\nYWJj", "abc"},     // a line break ends the data
        {"YWJjZA==YWJj", "abcd"},  // nothing after '=' is read
        {"YWJjZ", "abc"},          // a single leftover character gives nothing
        {"YWJjZGU", "abcde"},      // three leftover characters give two bytes
        {"*YWJj", ""},
        {"=", ""},
    };
    for (const auto& [text, bytes] : cases) {
        EXPECT_EQ(Base64::base64_decode(text), bytes) << text;
    }
}

}  // namespace
