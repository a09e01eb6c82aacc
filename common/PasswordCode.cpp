#include "common/PasswordCode.h"

#include <algorithm>
#include <cstddef>
#include <random>
#include <string_view>

namespace {

// Any printable characters do; only the positions of the password bytes carry meaning.
constexpr std::string_view kFillers = "kQ7xZp3MwR9bTf2NcV8hYs4LdJ6gAe";
static_assert(kFillers.size() == 30);

constexpr std::size_t kCodedArea = 128;
constexpr std::size_t kMaxPassword = (kCodedArea - 1 - 4) / 5;  // 24 bytes

// The service codes passwords on many threads at once and the program on its own; each
// thread draws from a generator of its own, so the fillers need no lock and nothing of
// the engine's.
std::mt19937& fillerSource() {
    thread_local std::mt19937 source(std::random_device{}());
    return source;
}

void appendFillers(std::string& out) {
    std::uniform_int_distribution<std::size_t> pick(0, kFillers.size() - 1);
    for (int i = 0; i < 4; ++i) {
        out.push_back(kFillers[pick(fillerSource())]);
    }
}

}  // namespace

std::string PasswordCode(const std::string& password) {
    const std::size_t length = std::min(password.size(), kMaxPassword);
    std::string coded;
    coded.reserve(5 * length + 4);
    for (std::size_t i = 0; i < length; ++i) {
        appendFillers(coded);
        coded.push_back(password[i]);
    }
    appendFillers(coded);
    return coded;
}

std::string CodePassword(const std::string& coded) {
    std::string password;
    for (std::size_t i = 4; i < coded.size() && password.size() < kCodedArea - 1; i += 5) {
        password.push_back(coded[i]);
    }
    return password;
}
