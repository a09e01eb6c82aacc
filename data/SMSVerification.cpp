/*
 * Holds the outcome of one SMS code request and tests typed text against it. The number moves from
 * requested() to received(), so number() stays empty until the request has succeeded.
 */
#include "data/SMSVerification.h"

void SMSVerification::requested(const std::string& number) {
    forget();
    requestedNumber_ = number;
}

void SMSVerification::received(const std::string& ticket, const std::string& code) {
    ticket_ = ticket;
    // A code cut to length would let a prefix of the real one pass.
    code_ = ticket.empty() && code.size() <= kMaxCodeLength ? code : std::string();
    number_ = requestedNumber_;
    secondsLeft_ = kWaitSeconds;
}

SMSVerification::Check SMSVerification::check(const std::string& typed) const {
    if (typed.empty()) {
        return Check::Empty;
    }
    if (!ticket_.empty()) {
        return Check::Ok;
    }
    // An empty code_ means no usable code arrived, so nothing typed matches it.
    return !code_.empty() && typed == code_ ? Check::Ok : Check::Wrong;
}

void SMSVerification::forget() {
    ticket_.clear();
    code_.clear();
    number_.clear();
}

bool SMSVerification::tick() {
    if (secondsLeft_ < 1) {
        return false;
    }
    --secondsLeft_;
    return true;
}
