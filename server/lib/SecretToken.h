#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Random secrets of the protocol: tokens, SMS tickets and codes.
namespace secret_token {

// RFC 4648 Base32 (A-Z, 2-7) without padding.
std::string base32(const unsigned char* bytes, std::size_t length);
// 32 random bytes in Base32.
std::string newToken();
// "S" followed by 10 Base32 characters.
std::string newTicket();
// Six random decimal digits.
std::string newCode();
// What the database keeps instead of a token: an unkeyed BLAKE2b digest in hex.
std::string digest(const std::string& secret);
// A BLAKE2b digest keyed with `key`, in hex: what the database keeps of an SMS code (six
// digits are too few to keep only unkeyed).
std::string keyedDigest(const std::string& key, const std::string& secret);
// `plain` encrypted and authenticated (libsodium secretbox, a fresh nonce) under a key
// derived from `key` for `purpose`, as Base64 text; unseal gives nullopt for anything not
// sealed so under the same key and purpose.
std::string seal(const std::string& key, const std::string& purpose, const std::string& plain);
std::optional<std::string> unseal(const std::string& key, const std::string& purpose,
                                  const std::string& sealed);
// The service's key in `path` (32 bytes), made there (readable by the owner only) when the
// file does not exist yet; nullopt with `error` when it can be neither read nor made.
std::optional<std::string> loadOrCreateKey(const std::string& path, std::string& error);
// Comparison whose time does not depend on where the texts differ.
bool equal(const std::string& a, const std::string& b);
// True when the text is well-formed UTF-8.
bool isUtf8(const std::string& text);

}  // namespace secret_token
