/*
 * Computes MD5 digests, piecewise or for a whole text. A context goes through MD5Init, any number
 * of MD5Update calls and one MD5Final. MD5Update gathers input in the context's buffer and passes
 * each full 64-byte block to MD5Transform, which folds it into the four state words; MD5Final pads
 * the message through the same path and writes the state out as bytes. The MD5 functions at the
 * end run the whole sequence and return the digest as hexadecimal text.
 */
#include "common/Md5.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t kMaxTextLength = 511;

// One 0x80 byte and then zeros. 64 bytes are enough, since MD5Final takes between 1 and 64 of
// them.
constexpr unsigned char kPadding[64] = {0x80};

// Picks bit by bit: where x has a 1 the bit comes from y, elsewhere from z.
inline std::uint32_t F(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return (x & y) | (~x & z);
}
// The same choice with z as the selector: x where z has a 1, y elsewhere.
inline std::uint32_t G(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return (x & z) | (y & ~z);
}
inline std::uint32_t H(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return x ^ y ^ z;
}
inline std::uint32_t I(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return y ^ (x | ~z);
}

// n must lie between 1 and 31, as a shift by 32 is undefined; the rounds use 4 to 23.
inline std::uint32_t rotateLeft(std::uint32_t x, unsigned n) {
    return (x << n) | (x >> (32 - n));
}

// One operation of a round. Only the first argument changes, and the callers rotate the four
// variables so that each takes its turn. The round function is a template argument, which lets the
// compiler inline it. Sums wrap modulo 2^32, as the algorithm requires.
template <std::uint32_t (*Fn)(std::uint32_t, std::uint32_t, std::uint32_t)>
inline void step(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                 std::uint32_t x, unsigned s, std::uint32_t ac) {
    a += Fn(b, c, d) + x + ac;
    a = rotateLeft(a, s) + b;
}

}  // namespace

void MD5Init(MD5_CTX* context) {
    context->count[0] = 0;
    context->count[1] = 0;
    context->state[0] = 0x67452301;
    context->state[1] = 0xefcdab89;
    context->state[2] = 0x98badcfe;
    context->state[3] = 0x10325476;
    std::memset(context->buffer, 0, sizeof context->buffer);
}

// Tops up the partly filled buffer, then hashes whole blocks straight from the input and keeps the
// remainder. With 60 bytes waiting and 100 arriving, 4 complete the buffer, 64 are hashed in place
// and 32 are left in the buffer. An empty input changes nothing.
void MD5Update(MD5_CTX* context, const unsigned char* input, unsigned int inputLength) {
    // The count is in bits; divided by 8 and taken modulo 64 it tells how many bytes wait in the
    // buffer.
    unsigned int index = (context->count[0] >> 3) & 0x3F;
    const std::uint32_t bits = inputLength << 3;
    context->count[0] += bits;
    // A sum smaller than what was added means the low word wrapped, so one is carried over. The
    // three bits that the shift by 3 pushed out of the length are added to the high word below.
    if (context->count[0] < bits) {
        ++context->count[1];
    }
    context->count[1] += inputLength >> 29;

    const unsigned int partLength = 64 - index;
    unsigned int i = 0;
    if (inputLength >= partLength) {
        std::memcpy(&context->buffer[index], input, partLength);
        MD5Transform(context->state, context->buffer);
        for (i = partLength; i + 63 < inputLength; i += 64) {
            MD5Transform(context->state, &input[i]);
        }
        index = 0;
    }
    if (inputLength > i) {
        std::memcpy(&context->buffer[index], &input[i], inputLength - i);
    }
}

void MD5Final(unsigned char digest[16], MD5_CTX* context) {
    unsigned char bits[8];
    // The length has to be saved first, because the padding goes through MD5Update and would be
    // counted too.
    MD5Encode(bits, context->count, 8);
    const unsigned int index = (context->count[0] >> 3) & 0x3F;
    // Pads to 56 bytes modulo 64, leaving 8 for the length. With 3 bytes waiting it adds 53; with
    // 56 waiting the length no longer fits, so 64 are added and it goes into the next block.
    const unsigned int padLength = index < 56 ? 56 - index : 120 - index;
    MD5Update(context, kPadding, padLength);
    MD5Update(context, bits, 8);
    MD5Encode(digest, context->state, 16);
    // Clears the context, so it needs MD5Init before it is used again.
    std::memset(context, 0, sizeof *context);
}

// Mixes one block into the state in four rounds of 16 steps. Each round uses every word of the
// block once, in its own order, with its own function and four repeating shifts.
void MD5Transform(std::uint32_t state[4], const unsigned char block[64]) {
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], x[16];
    MD5Decode(x, block, 64);

    step<F>(a, b, c, d, x[0], 7, 0xd76aa478);
    step<F>(d, a, b, c, x[1], 12, 0xe8c7b756);
    step<F>(c, d, a, b, x[2], 17, 0x242070db);
    step<F>(b, c, d, a, x[3], 22, 0xc1bdceee);
    step<F>(a, b, c, d, x[4], 7, 0xf57c0faf);
    step<F>(d, a, b, c, x[5], 12, 0x4787c62a);
    step<F>(c, d, a, b, x[6], 17, 0xa8304613);
    step<F>(b, c, d, a, x[7], 22, 0xfd469501);
    step<F>(a, b, c, d, x[8], 7, 0x698098d8);
    step<F>(d, a, b, c, x[9], 12, 0x8b44f7af);
    step<F>(c, d, a, b, x[10], 17, 0xffff5bb1);
    step<F>(b, c, d, a, x[11], 22, 0x895cd7be);
    step<F>(a, b, c, d, x[12], 7, 0x6b901122);
    step<F>(d, a, b, c, x[13], 12, 0xfd987193);
    step<F>(c, d, a, b, x[14], 17, 0xa679438e);
    step<F>(b, c, d, a, x[15], 22, 0x49b40821);

    // The second round takes every fifth word starting at 1 (1, 6, 11, 0, ...), the third every
    // third from 5, and the fourth every seventh from 0, all modulo 16.
    step<G>(a, b, c, d, x[1], 5, 0xf61e2562);
    step<G>(d, a, b, c, x[6], 9, 0xc040b340);
    step<G>(c, d, a, b, x[11], 14, 0x265e5a51);
    step<G>(b, c, d, a, x[0], 20, 0xe9b6c7aa);
    step<G>(a, b, c, d, x[5], 5, 0xd62f105d);
    step<G>(d, a, b, c, x[10], 9, 0x02441453);
    step<G>(c, d, a, b, x[15], 14, 0xd8a1e681);
    step<G>(b, c, d, a, x[4], 20, 0xe7d3fbc8);
    step<G>(a, b, c, d, x[9], 5, 0x21e1cde6);
    step<G>(d, a, b, c, x[14], 9, 0xc33707d6);
    step<G>(c, d, a, b, x[3], 14, 0xf4d50d87);
    step<G>(b, c, d, a, x[8], 20, 0x455a14ed);
    step<G>(a, b, c, d, x[13], 5, 0xa9e3e905);
    step<G>(d, a, b, c, x[2], 9, 0xfcefa3f8);
    step<G>(c, d, a, b, x[7], 14, 0x676f02d9);
    step<G>(b, c, d, a, x[12], 20, 0x8d2a4c8a);

    step<H>(a, b, c, d, x[5], 4, 0xfffa3942);
    step<H>(d, a, b, c, x[8], 11, 0x8771f681);
    step<H>(c, d, a, b, x[11], 16, 0x6d9d6122);
    step<H>(b, c, d, a, x[14], 23, 0xfde5380c);
    step<H>(a, b, c, d, x[1], 4, 0xa4beea44);
    step<H>(d, a, b, c, x[4], 11, 0x4bdecfa9);
    step<H>(c, d, a, b, x[7], 16, 0xf6bb4b60);
    step<H>(b, c, d, a, x[10], 23, 0xbebfbc70);
    step<H>(a, b, c, d, x[13], 4, 0x289b7ec6);
    step<H>(d, a, b, c, x[0], 11, 0xeaa127fa);
    step<H>(c, d, a, b, x[3], 16, 0xd4ef3085);
    step<H>(b, c, d, a, x[6], 23, 0x04881d05);
    step<H>(a, b, c, d, x[9], 4, 0xd9d4d039);
    step<H>(d, a, b, c, x[12], 11, 0xe6db99e5);
    step<H>(c, d, a, b, x[15], 16, 0x1fa27cf8);
    step<H>(b, c, d, a, x[2], 23, 0xc4ac5665);

    step<I>(a, b, c, d, x[0], 6, 0xf4292244);
    step<I>(d, a, b, c, x[7], 10, 0x432aff97);
    step<I>(c, d, a, b, x[14], 15, 0xab9423a7);
    step<I>(b, c, d, a, x[5], 21, 0xfc93a039);
    step<I>(a, b, c, d, x[12], 6, 0x655b59c3);
    step<I>(d, a, b, c, x[3], 10, 0x8f0ccc92);
    step<I>(c, d, a, b, x[10], 15, 0xffeff47d);
    step<I>(b, c, d, a, x[1], 21, 0x85845dd1);
    step<I>(a, b, c, d, x[8], 6, 0x6fa87e4f);
    step<I>(d, a, b, c, x[15], 10, 0xfe2ce6e0);
    step<I>(c, d, a, b, x[6], 15, 0xa3014314);
    step<I>(b, c, d, a, x[13], 21, 0x4e0811a1);
    step<I>(a, b, c, d, x[4], 6, 0xf7537e82);
    step<I>(d, a, b, c, x[11], 10, 0xbd3af235);
    step<I>(c, d, a, b, x[2], 15, 0x2ad7d2bb);
    step<I>(b, c, d, a, x[9], 21, 0xeb86d391);

    // The result is added to the earlier state, not stored over it, so each digest depends on all
    // the blocks before.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    std::memset(x, 0, sizeof x);
}

void MD5Encode(unsigned char* output, const std::uint32_t* input, unsigned int length) {
    for (unsigned int i = 0, j = 0; j < length; ++i, j += 4) {
        // Shifts fix the byte order whatever the machine's own: 0x67452301 is written as 01 23 45
        // 67. The length should be a multiple of 4, since whole words are handled.
        output[j] = static_cast<unsigned char>(input[i] & 0xFF);
        output[j + 1] = static_cast<unsigned char>((input[i] >> 8) & 0xFF);
        output[j + 2] = static_cast<unsigned char>((input[i] >> 16) & 0xFF);
        output[j + 3] = static_cast<unsigned char>((input[i] >> 24) & 0xFF);
    }
}

void MD5Decode(std::uint32_t* output, const unsigned char* input, unsigned int length) {
    for (unsigned int i = 0, j = 0; j < length; ++i, j += 4) {
        output[i] = static_cast<std::uint32_t>(input[j]) |
                    (static_cast<std::uint32_t>(input[j + 1]) << 8) |
                    (static_cast<std::uint32_t>(input[j + 2]) << 16) |
                    (static_cast<std::uint32_t>(input[j + 3]) << 24);
    }
}

std::string MD5(const char* text) {
    // A null pointer is treated as empty text. strnlen stops at the limit, so it does not read
    // further in a longer text.
    const std::size_t length = text == nullptr ? 0 : strnlen(text, kMaxTextLength);
    MD5_CTX context;
    MD5Init(&context);
    MD5Update(&context, reinterpret_cast<const unsigned char*>(text == nullptr ? "" : text),
              static_cast<unsigned int>(length));
    unsigned char digest[16];
    MD5Final(digest, &context);
    char hex[33];
    for (int i = 0; i < 16; ++i) {
        // Each call writes two digits and a NUL that the next one overwrites; the last NUL takes
        // the 33rd place.
        std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    }
    return std::string(hex, 32);
}

std::string MD5(const std::string& text) {
    return MD5(text.c_str());
}
