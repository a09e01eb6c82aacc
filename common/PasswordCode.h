#pragma once

#include <string>

// The reversible form in which a password travels to the service: four random filler
// characters before each password byte and four after the last. Passwords longer than 24
// bytes do not fit the 128-byte coded form and are cut to 24 bytes.
std::string PasswordCode(const std::string& password);

// Reads the coded form back: every fifth character from position 4 (at most 127).
std::string CodePassword(const std::string& coded);
