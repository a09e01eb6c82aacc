/*
 * Turns the query of a URL into a map of decoded names and values, or stops at the first fault
 * with an error. Each piece between ampersands is split at its first equals sign, decoded, and
 * then checked for UTF-8, NUL and repetition. The checks follow the decoding because an escape can
 * produce any byte.
 */
#include "server/lib/QueryString.h"

#include "server/lib/SecretToken.h"

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// False on a broken escape, with `out` left half filled. "a%2Bb+c" becomes "a+b c".
bool decode(const std::string& in, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '+') {
            out.push_back(' ');
        } else if (in[i] == '%') {
            // Both digits must lie inside the text: "%4" has size 2, so 0 + 2 >= 2 refuses it.
            if (i + 2 >= in.size()) {
                return false;
            }
            const int high = hexValue(in[i + 1]);
            const int low = hexValue(in[i + 2]);
            if (high < 0 || low < 0) {
                return false;
            }
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            out.push_back(in[i]);
        }
    }
    return true;
}

}  // namespace

std::optional<QueryString> QueryString::parse(const std::string& query, std::string& error) {
    QueryString result;
    std::size_t start = 0;
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos) {
            end = query.size();
        }
        const std::string part = query.substr(start, end - start);
        start = end + 1;
        // Doubled or trailing ampersands are skipped, so an empty query gives an empty result.
        if (part.empty()) {
            continue;
        }
        const std::size_t eq = part.find('=');
        std::string name;
        std::string value;
        // Without an equals sign the whole piece is the name and the value stays empty; has()
        // still finds it.
        if (!decode(part.substr(0, eq), name) ||
            (eq != std::string::npos && !decode(part.substr(eq + 1), value))) {
            error = "bad percent-encoding";
            return std::nullopt;
        }
        // A password travels in its transport form, four filler characters between its
        // bytes, which splits every multi-byte character: only the decoded password is text.
        const bool passwordForm =
            name == "password" || name == "newpassword" || name == "oldpassword";
        if (!secret_token::isUtf8(name) || (!passwordForm && !secret_token::isUtf8(value))) {
            error = "invalid UTF-8";
            return std::nullopt;
        }
        // isUtf8 accepts a zero byte, so "%00" needs this test of its own.
        if (name.find('\0') != std::string::npos || value.find('\0') != std::string::npos) {
            error = "NUL in query";
            return std::nullopt;
        }
        // Names are compared decoded, so "%61=1&a=2" repeats "a".
        if (!result.values_.emplace(name, value).second) {
            error = "repeated parameter " + name;
            return std::nullopt;
        }
    }
    return result;
}

const std::string& QueryString::get(const std::string& name) const {
    static const std::string empty;
    const auto it = values_.find(name);
    return it == values_.end() ? empty : it->second;
}
