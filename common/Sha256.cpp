/*
 * Computes SHA-256 with libsodium, in one call for bytes in memory and piece by piece for a file;
 * both ways end in the same hex conversion.
 */
#include "common/Sha256.h"

#include <sodium.h>

#include <array>
#include <cstdio>
#include <memory>

namespace {

std::string hex(const unsigned char (&digest)[crypto_hash_sha256_BYTES]) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * sizeof digest);
    for (unsigned char byte : digest) {
        // High half first: 0xA7 becomes 'a', then '7'.
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0x0F];
    }
    return out;
}

}  // namespace

std::string Sha256::ofText(const std::string& bytes) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return hex(digest);
}

std::optional<std::string> Sha256::ofFile(const std::string& path) {
    // Closes the file on every return path.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    if (!file) {
        return std::nullopt;
    }
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    std::array<unsigned char, 64 * 1024> buffer{};
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0) {
        crypto_hash_sha256_update(&state, buffer.data(), got);
    }
    // fread answers 0 both at the end of the file and on a read error. Without this check a
    // half-read file would yield a digest that looks valid.
    if (std::ferror(file.get())) {
        return std::nullopt;
    }
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&state, digest);
    return hex(digest);
}
