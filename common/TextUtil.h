#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Text, URL and time helpers shared by the program and the web service. Every built-in
// Chinese text is held as GBK (GB2312, EUC-CN bytes) and converted to UTF-8 when shown.

// Position of a phonetic label; a plain pair of floats so the helpers need no engine type.
struct FontPos {
    float x = 0.0f;
    float y = 0.0f;
};

// Converts once from one code set to another with iconv. The whole output buffer is
// zero-filled first; conversion stops silently at an unconvertible sequence or when the
// output is full, leaving what was converted. Always returns 0.
int convert(const char* fromCharset, const char* toCharset, const char* input,
            std::size_t inputLength, char* output, std::size_t outputLength);

int gbk2utf8(const char* input, std::size_t inputLength, char* output, std::size_t outputLength);
int utf82gbk(const char* input, std::size_t inputLength, char* output, std::size_t outputLength);

// String forms: at most the first 512 input bytes, at most 511 output bytes (whole
// characters only).
std::string gbk2utf8(const std::string& gbk);
std::string gbk2utf8(const char* gbk);
std::string utf82gbk(const std::string& utf8);
std::string utf82gbk(const char* utf8);

std::string UrlEncode(const std::string& text);
char ToHex(unsigned char value);

// ASCII A-Z become a-z in place; every other byte is left alone. Returns text.
char* strlwr(char* text);

// The bytes from `start` to the end, less the last `drop` bytes (512-byte work buffers).
std::string CharMid(const char* text, int start, int drop);

// The phonetic length mark U+02D0 becomes ':' and the stress mark U+02C8 becomes '`', the
// characters the phonetic font draws as those marks.
std::string symbol(const std::string& phonetic);

// A text of at most `keepBytes` bytes as it is; a longer one up to the character whose last
// byte passes `cutAfterByte`, then "...". Characters are never cut in two.
std::string ShortenText(const std::string& text, std::size_t keepBytes, std::size_t cutAfterByte);

// The position moved right by 12 units per count.
FontPos getFontPosMove(int count, FontPos position);

// Seconds since 1970-01-01 00:00 UTC, moved on by what StepTime has added.
long long GetTime();
// Moves GetTime() on by `seconds` for the rest of the run, so a test that needs a later
// second (a request that must not repeat the last one's signed time) steps to it instead of
// waiting for it.
void StepTime(long long seconds);
// Milliseconds of the system clock as a wrapping 32-bit value; 0 if the clock fails.
std::uint32_t GetTickCount();
