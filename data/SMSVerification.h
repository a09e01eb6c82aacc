#pragma once

#include <cstddef>
#include <string>

// One confirmation by a code sent in an SMS, as the login panel's password recovery and the
// user centre's phone windows run it: what the last successful code request left (the
// service's ticket, with which the service checks the typed code itself, or, from a service
// that answers with the code, the code to compare here), the number the code went to, and
// the wait before another code may be asked for.
class SMSVerification {
  public:
    static constexpr int kWaitSeconds = 120;
    // The longest code a service answers with; a longer one is no code of ours.
    static constexpr std::size_t kMaxCodeLength = 11;

    enum class Check {
        Ok,     // may be sent (compared here, or for the service to check)
        Empty,  // nothing typed
        Wrong,  // differs from the expected code
    };

    // A code is asked for the number: what an earlier request left is forgotten, so a code
    // can only ever confirm the number of the request that brought it.
    void requested(const std::string& number);
    // The request succeeded with a ticket or, without one, the code; the wait starts.
    void received(const std::string& ticket, const std::string& code);
    // The typed code against what the request left.
    Check check(const std::string& typed) const;
    // The code is used up or its window reopened: ticket, code and number are forgotten.
    // The wait goes on.
    void forget();
    void stopWait() { secondsLeft_ = 0; }
    // One second has passed: true when the wait was running (it is one shorter now).
    bool tick();

    const std::string& ticket() const { return ticket_; }
    const std::string& number() const { return number_; }
    int secondsLeft() const { return secondsLeft_; }
    bool waiting() const { return secondsLeft_ >= 1; }

  private:
    std::string ticket_;
    std::string code_;
    std::string number_;
    std::string requestedNumber_;
    int secondsLeft_ = 0;
};
