/*
 * Converts, encodes and trims text at byte level, and supplies the clock values. The charset
 * conversions all end in convert(), which the string forms reach through convertString and its
 * fixed buffer, so those forms shorten long texts. The only state kept between calls is timeStep:
 * StepTime adds to it and GetTime reads it, while GetTickCount follows the system clock alone.
 */
#include "common/TextUtil.h"

#include <iconv.h>
#include <sys/time.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <ctime>

namespace {

// Atomic: any thread may sign a request while a test steps the clock.
std::atomic<long long> timeStep{0};

constexpr std::size_t kConvertBufferSize = 512;
constexpr std::size_t kCharMidBufferSize = 512;

std::string convertString(const char* from, const char* to, const char* text) {
    if (text == nullptr) {
        return {};
    }
    std::array<char, kConvertBufferSize> buffer{};
    // Reads no further than 512 bytes even when the text has no NUL by then. A character split at
    // that limit is incomplete input, at which iconv stops.
    const std::size_t length = strnlen(text, kConvertBufferSize);
    // One byte short of the buffer so the result always ends in a NUL.
    convert(from, to, text, length, buffer.data(), buffer.size() - 1);
    return std::string(buffer.data());
}

}  // namespace

int convert(const char* fromCharset, const char* toCharset, const char* input,
            std::size_t inputLength, char* output, std::size_t outputLength) {
    if (output == nullptr) {
        return 0;
    }
    // Cleared before the charsets are looked up, so an unknown charset name leaves an empty text
    // and not old bytes.
    std::memset(output, 0, outputLength);
    iconv_t cd = iconv_open(toCharset, fromCharset);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return 0;
    }
    if (input != nullptr) {
        // iconv takes a non-const input pointer but does not write through it.
        char* in = const_cast<char*>(input);
        std::size_t inLeft = inputLength;
        char* out = output;
        std::size_t outLeft = outputLength;
        // The result is not looked at: iconv has already written whatever it could convert, and
        // the zero fill ends that text.
        iconv(cd, &in, &inLeft, &out, &outLeft);
    }
    iconv_close(cd);
    return 0;
}

int gbk2utf8(const char* input, std::size_t inputLength, char* output, std::size_t outputLength) {
    return convert("gb2312", "utf-8", input, inputLength, output, outputLength);
}

int utf82gbk(const char* input, std::size_t inputLength, char* output, std::size_t outputLength) {
    return convert("utf-8", "gb2312", input, inputLength, output, outputLength);
}

std::string gbk2utf8(const std::string& gbk) {
    return convertString("gb2312", "utf-8", gbk.c_str());
}
std::string gbk2utf8(const char* gbk) {
    return convertString("gb2312", "utf-8", gbk);
}
std::string utf82gbk(const std::string& utf8) {
    return convertString("utf-8", "gb2312", utf8.c_str());
}
std::string utf82gbk(const char* utf8) {
    return convertString("utf-8", "gb2312", utf8);
}

char ToHex(unsigned char value) {
    value &= 0x0F;
    return static_cast<char>(value < 10 ? '0' + value : 'A' + (value - 10));
}

std::string UrlEncode(const std::string& text) {
    std::string out;
    // Worst case: every byte becomes a percent sign and two digits.
    out.reserve(text.size() * 3);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                                byte == '_' || byte == '~';
        if (unreserved) {
            out.push_back(c);
        } else if (byte == ' ') {
            // Form encoding: a space becomes '+', so a real plus sign has to take the branch below
            // and becomes "%2B". A byte such as 0xC4 becomes "%C4".
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(ToHex(byte >> 4));
            out.push_back(ToHex(byte & 0x0F));
        }
    }
    return out;
}

char* strlwr(char* text) {
    if (text == nullptr) {
        return text;
    }
    for (char* p = text; *p != '\0'; ++p) {
        if (*p >= 'A' && *p <= 'Z') {
            *p = static_cast<char>(*p - 'A' + 'a');
        }
    }
    return text;
}

// Copies from `start` into a work buffer, then leaves the tail off. For "abcdefgh" with start 2
// and drop 3 the copy is "cdefgh" and the result "cde". A negative drop removes nothing.
std::string CharMid(const char* text, int start, int drop) {
    if (text == nullptr || start < 0) {
        return {};
    }
    std::array<char, kCharMidBufferSize> copy{};
    const std::size_t length = std::strlen(text);
    std::size_t copied = 0;
    if (static_cast<std::size_t>(start) < length) {
        // The limit of 511 bytes applies before the drop, so in a longer text the dropped bytes
        // are the last of the copy, not of the text.
        copied = std::min(length - static_cast<std::size_t>(start), copy.size() - 1);
        std::memcpy(copy.data(), text + start, copied);
    }
    // A drop count beyond the copy leaves nothing rather than reading before the buffer.
    if (drop < 0 || static_cast<std::size_t>(drop) >= copied) {
        return drop < 0 ? std::string(copy.data(), copied) : std::string();
    }
    return std::string(copy.data(), copied - static_cast<std::size_t>(drop));
}

std::string ShortenText(const std::string& text, std::size_t keepBytes, std::size_t cutAfterByte) {
    if (text.size() <= keepBytes) {
        return text;
    }
    // A byte with the high bit starts a three-byte character (the Chinese texts); every
    // other byte stands alone. Copying stops after the character that ends past the cut.
    std::size_t end = 0;
    while (end < text.size()) {
        const auto lead = static_cast<unsigned char>(text[end]);
        end = std::min(end + ((lead & 0x80) ? 3 : 1), text.size());
        // `end` is one past the last byte taken, hence the minus one. With a cut after byte 3,
        // ASCII text stops at 5 bytes, and three-byte characters stop at 6.
        if (end - 1 > cutAfterByte) {
            break;
        }
    }
    // Transcriptions hold two-byte letters, so the three-byte steps can stop inside one:
    // finish that character rather than show a broken one.
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        ++end;
    }
    return text.substr(0, end) + "...";
}

std::string symbol(const std::string& phonetic) {
    std::string out;
    out.reserve(phonetic.size());
    for (std::size_t i = 0; i < phonetic.size(); ++i) {
        const auto byte = static_cast<unsigned char>(phonetic[i]);
        // In UTF-8 the length mark is CB 90 and the stress mark CB 88. Other letters that begin
        // with CB fall through and are copied byte by byte, as is a lone CB at the end.
        if (byte == 0xCB && i + 1 < phonetic.size()) {
            const auto next = static_cast<unsigned char>(phonetic[i + 1]);
            if (next == 0x90) {
                out.push_back(':');
                ++i;
                continue;
            }
            if (next == 0x88) {
                out.push_back('`');
                ++i;
                continue;
            }
        }
        out.push_back(phonetic[i]);
    }
    return out;
}

FontPos getFontPosMove(int count, FontPos position) {
    return FontPos{position.x + 12.0f * static_cast<float>(count), position.y};
}

long long GetTime() {
    return static_cast<long long>(std::time(nullptr)) + timeStep.load();
}

void StepTime(long long seconds) {
    timeStep += seconds;
}

// The value returns to 0 after about 49.7 days. An unsigned difference of two readings stays right
// across one such wrap.
std::uint32_t GetTickCount() {
    timeval now{};
    if (gettimeofday(&now, nullptr) != 0) {
        return 0;
    }
    // Unsigned arithmetic wraps at 32 bits as the callers expect.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                                      static_cast<std::uint64_t>(now.tv_usec) / 1000u);
}
