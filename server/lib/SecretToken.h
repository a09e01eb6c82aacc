#pragma once

#include <cstddef>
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
// Comparison whose time does not depend on where the texts differ.
bool equal(const std::string& a, const std::string& b);
// True when the text is well-formed UTF-8.
bool isUtf8(const std::string& text);

}  // namespace secret_token
