/*
 * Makes random tokens, tickets and codes, hashes and compares secrets, and encrypts short texts,
 * with libsodium for the cryptography. seal() and unseal() are a pair: both derive their key from
 * the same key and purpose, and agree on one layout of nonce, authentication tag and ciphertext in
 * base64. loadOrCreateKey() keeps a 32-byte random key in a file, so that it survives a restart.
 * isUtf8() is a separate strict text check.
 */
#include "server/lib/SecretToken.h"

#include <sodium.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace secret_token {

// Takes five bits at a time from the top and writes no padding. The byte 0xFF gives 11111, "7",
// then its last three bits filled with zeros, 11100 or 28, "4": "74". Old bits stay in `buffer`
// above the low `bits` ones, and the 0x1F mask discards them.
std::string base32(const unsigned char* bytes, std::size_t length) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (std::size_t i = 0; i < length; ++i) {
        buffer = (buffer << 8) | bytes[i];
        bits += 8;
        while (bits >= 5) {
            out.push_back(kAlphabet[(buffer >> (bits - 5)) & 0x1F]);
            bits -= 5;
        }
    }
    if (bits > 0) {
        out.push_back(kAlphabet[(buffer << (5 - bits)) & 0x1F]);
    }
    return out;
}

// 256 random bits become 52 characters: 51 groups of five and one bit left over.
std::string newToken() {
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    return base32(bytes, sizeof bytes);
}

// Seven bytes encode to 12 characters, of which ten are kept: 50 random bits after the "S".
std::string newTicket() {
    unsigned char bytes[7];
    randombytes_buf(bytes, sizeof bytes);
    return "S" + base32(bytes, sizeof bytes).substr(0, 10);
}

// randombytes_uniform picks evenly from 0 to 999999, without the bias of a plain remainder.
// Padding keeps six digits, so 42 becomes "000042".
std::string newCode() {
    char text[8];
    std::snprintf(text, sizeof text, "%06u", randombytes_uniform(1000000));
    return text;
}

// The same secret gives the same 64 hex characters each time, so a digest can be stored and looked
// up in place of the secret. The buffer's 65th byte holds the terminating NUL.
std::string digest(const std::string& secret) {
    unsigned char hash[32];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(secret.data()),
                       secret.size(), nullptr, 0);
    char hex[65];
    sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
    return hex;
}

// Like digest(), but the result also depends on `key`, which crypto_generichash limits to 64
// bytes.
std::string keyedDigest(const std::string& key, const std::string& secret) {
    unsigned char hash[32];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(secret.data()),
                       secret.size(), reinterpret_cast<const unsigned char*>(key.data()),
                       key.size());
    char hex[65];
    sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
    return hex;
}

namespace {

// Hashes the purpose under the main key, giving each purpose its own key; text sealed for one
// purpose does not open under another.
std::string derivedKey(const std::string& key, const std::string& purpose) {
    std::string derived(crypto_secretbox_KEYBYTES, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(derived.data()), derived.size(),
                       reinterpret_cast<const unsigned char*>(purpose.data()), purpose.size(),
                       reinterpret_cast<const unsigned char*>(key.data()), key.size());
    return derived;
}

}  // namespace

std::string seal(const std::string& key, const std::string& purpose, const std::string& plain) {
    const std::string k = derivedKey(key, purpose);
    std::string box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(box.data());
    // A fresh nonce each time makes equal plain texts seal differently. It is stored in front,
    // unencrypted, because unseal() needs it.
    randombytes_buf(bytes, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(bytes + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), bytes,
                          reinterpret_cast<const unsigned char*>(k.data()));
    std::string text(sodium_base64_encoded_len(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes, box.size(), sodium_base64_VARIANT_ORIGINAL);
    // The encoded length counts a terminating NUL, which is cut off here.
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::optional<std::string> unseal(const std::string& key, const std::string& purpose,
                                  const std::string& sealed) {
    std::string box(sealed.size(), '\0');
    std::size_t length = 0;
    // Decoded data is shorter than its base64, so a box of the sealed size is large enough. The
    // length test must precede the subtraction below, which would otherwise wrap around; a box of
    // exactly nonce and tag is valid and yields an empty text.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(box.data()), box.size(), sealed.data(),
                          sealed.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        return std::nullopt;
    }
    const std::string k = derivedKey(key, purpose);
    const auto* bytes = reinterpret_cast<const unsigned char*>(box.data());
    std::string plain(length - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    // The tag is verified before anything is returned: a changed byte, another key or another
    // purpose gives nullopt.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   bytes + crypto_secretbox_NONCEBYTES,
                                   length - crypto_secretbox_NONCEBYTES, bytes,
                                   reinterpret_cast<const unsigned char*>(k.data())) != 0) {
        return std::nullopt;
    }
    return plain;
}

std::optional<std::string> loadOrCreateKey(const std::string& path, std::string& error) {
    constexpr std::size_t kKeyBytes = 32;
    std::string key(kKeyBytes, '\0');
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A new key is made just when the file does not exist. Any other failure, such as missing
    // permission, is reported, because a replacement key could not open what was sealed before.
    if (fd < 0 && errno == ENOENT) {
        randombytes_buf(key.data(), key.size());
        // O_EXCL lets one process alone create the file, so two starting together cannot overwrite
        // each other's key.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        const bool written =
            fd >= 0 && ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) &&
            ::fsync(fd) == 0;
        if (fd >= 0) {
            ::close(fd);
        }
        if (written) {
            return key;
        }
        // Another process made it first: read theirs.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    const ssize_t n = ::read(fd, key.data(), key.size());
    ::close(fd);
    // Covers a failed read (-1) as well as a file shorter than 32 bytes.
    if (n != static_cast<ssize_t>(key.size())) {
        error = path + ": not a key";
        return std::nullopt;
    }
    return key;
}

// sodium_memcmp takes the same time wherever the first difference lies; unequal lengths return at
// once.
bool equal(const std::string& a, const std::string& b) {
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

// The lead byte sets how many bytes follow and the smallest code point that needs that length.
// 0xC3 0xA9 gives 3 * 64 + 0x29 = 0xE9, at least 0x80, so it passes.
bool isUtf8(const std::string& text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        unsigned min = 0;
        unsigned cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, min = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, min = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000, cp = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte, at i + extra, must still be inside the text.
        if (i + static_cast<std::size_t>(extra) >= n) {
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (d & 0x3F);
        }
        // Refuses overlong forms (0xC0 0x80 would be 0, below 0x80), values past Unicode's end,
        // and surrogates.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

}  // namespace secret_token
