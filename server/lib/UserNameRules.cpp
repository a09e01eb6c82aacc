/*
 * Stateless checks and conversions on the bytes of a name or number. The functions do not call one
 * another: a name that passes isValidName can still hold a forbidden word, so a caller that needs
 * both answers has to ask for both. Case folding touches ASCII letters only, which leaves the
 * bytes of Chinese characters intact.
 */
#include "server/lib/UserNameRules.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace user_name_rules {

namespace {

// Names that would pass for the service's own voice or give offence.
constexpr std::array<std::string_view, 10> kForbidden = {
    "admin",
    "root",
    "system",
    "veltaro",
    "official",
    "\xE7\xAE\xA1\xE7\x90\x86\xE5\x91\x98",  // 管理员
    "\xE5\xAE\xA2\xE6\x9C\x8D",              // 客服
    "\xE5\xAE\x98\xE6\x96\xB9",              // 官方
    "\xE7\xB3\xBB\xE7\xBB\x9F",              // 系统
    "\xE5\x82\xBB\xE7\x93\x9C",              // 傻瓜
};

}  // namespace

bool isValidName(const std::string& name) {
    // The limits count bytes: a Chinese character takes three, so one alone is long enough and
    // five fill the maximum of 15.
    if (name.size() < 3 || name.size() > 15) {
        return false;
    }
    for (std::size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x80) {
            if (!std::isalnum(c) && c != '_') {
                return false;
            }
            ++i;
            continue;
        }
        // A three-byte UTF-8 sequence of U+4E00..U+9FFF.
        if (i + 2 >= name.size() || (c & 0xF0) != 0xE0) {
            return false;
        }
        const auto c1 = static_cast<unsigned char>(name[i + 1]);
        const auto c2 = static_cast<unsigned char>(name[i + 2]);
        if ((c1 & 0xC0) != 0x80 || (c2 & 0xC0) != 0x80) {
            return false;
        }
        // E7 AE A1 gives 0x7000 | 0xB80 | 0x21 = 0x7BA1, which is in range.
        const unsigned cp = ((c & 0x0Fu) << 12) | ((c1 & 0x3Fu) << 6) | (c2 & 0x3Fu);
        if (cp < 0x4E00 || cp > 0x9FFF) {
            return false;
        }
        i += 3;
    }
    return true;
}

std::string foldCase(const std::string& name) {
    std::string folded = name;
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return folded;
}

bool containsForbiddenWord(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char ch) {
        return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
    });
    // The word may stand anywhere: "MyAdmin1" folds to "myadmin1" and matches "admin".
    return std::any_of(kForbidden.begin(), kForbidden.end(),
                       [&](std::string_view w) { return lower.find(w) != std::string::npos; });
}

bool isMobileNumber(const std::string& text) {
    return text.size() == 11 &&
           std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

std::string maskMobile(const std::string& mobile) {
    // Only the length is checked, not the digits; it also keeps substr(7) from throwing on a short
    // text.
    if (mobile.size() != 11) {
        return std::string();
    }
    return mobile.substr(0, 3) + "****" + mobile.substr(7);
}

}  // namespace user_name_rules
