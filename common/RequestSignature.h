#pragma once

#include <string>

// The request signature `m` of the signed requests, shared by the program that sends it and
// the web service that checks it; both must use these same values.
namespace request_signature {
// Added to the time stamp before the first digest.
inline constexpr long long kTimeAddend = 23;
// Characters dropped at each end of the first digest (32 -> 26).
inline constexpr int kFirstDrop = 3;
// Characters dropped at each end of the second digest (32 -> 24).
inline constexpr int kSecondDrop = 4;
}  // namespace request_signature

// The signature `m` for the decimal time stamp `t`: 24 lower-case hexadecimal characters.
std::string GetMD5Code(const std::string& time);
