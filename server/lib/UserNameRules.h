#pragma once

#include <string>

// Checks of the texts that registration and the SMS interface accept.
namespace user_name_rules {

// 3-15 bytes of ASCII letters, digits, '_' or Chinese characters (CJK ideographs).
bool isValidName(const std::string& name);
// The name as it counts for uniqueness: ASCII letters folded to lower case ("Casex",
// "casex" and "CASEX" are one name).
std::string foldCase(const std::string& name);
// True when the name contains a word that may not be registered.
bool containsForbiddenWord(const std::string& name);
// Eleven ASCII digits.
bool isMobileNumber(const std::string& text);
// "138****5678" for an eleven-character number; empty for an empty one.
std::string maskMobile(const std::string& mobile);

}  // namespace user_name_rules
