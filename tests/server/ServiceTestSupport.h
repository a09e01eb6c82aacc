#pragma once

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ServiceProcess.h"
#include "common/TextUtil.h"

// Request builders in the catalogue's exact forms (with the protocol's added values).
inline std::string UserUrl(const std::string& rest) {
    return "/interface/user?" + rest;
}

inline std::string RegisterUrl(const std::string& name, const std::string& password,
                               const std::string& signedPart = SignedNow()) {
    return UserUrl(signedPart + "&action=register&username=" + UrlEncode(name) +
                   "&password=" + Coded(password) + "&mobile=&from=OvraAndroid&photo=&qqOpenId=");
}

inline std::string LoginUrl(const std::string& name, const std::string& password) {
    return UserUrl(SignedNow() + "&action=login&username=" + UrlEncode(name) +
                   "&password=" + Coded(password));
}

// A signature of `seconds` ago: the same request again, but no retry of the first (the retry
// cache keys a request by its signature and the values its action reads, nothing else).
// Offsets a test compares must lie further apart than the test runs.
inline std::string SignedAgo(long long seconds) {
    return Signed(GetTime() - seconds);
}

inline std::string ScoreUrl(const std::string& name, const std::string& rule,
                            const std::string& award, const std::string& token,
                            const std::string& signedPart = SignedNow()) {
    return UserUrl(signedPart + "&action=operBeiScore&username=" + UrlEncode(name) +
                   "&scoreRule=" + rule + "&name=" + award + "&token=" + token);
}

// The token of a "1;tk=TOKEN" answer, or "".
inline std::string TokenOf(const std::string& body) {
    const auto at = body.find(";tk=");
    return body.rfind("1", 0) == 0 && at != std::string::npos ? body.substr(at + 4) : "";
}

// Registers an account and gives its token.
inline std::string RegisterAccount(int port, const std::string& name,
                                   const std::string& password = "secret1") {
    return TokenOf(Get(port, RegisterUrl(name, password)).body);
}

// The six-digit codes the SMS sink has received, oldest first.
inline std::vector<std::string> SmsCodesSent(const ServiceProcess& service) {
    std::ifstream in(service.smsLog());
    std::ostringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    static const std::regex six("[^0-9]([0-9]{6})[^0-9]");
    std::vector<std::string> codes;
    for (std::sregex_iterator it(log.begin(), log.end(), six), end; it != end; ++it) {
        codes.push_back((*it)[1]);
    }
    return codes;
}
