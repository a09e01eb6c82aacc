#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/lib/Answer.h"
#include "server/lib/AnswerCache.h"
#include "server/lib/ContentStore.h"
#include "server/lib/OpenIdVerifier.h"
#include "server/lib/PasswordHasher.h"
#include "server/lib/QueryString.h"
#include "server/lib/RateLimiter.h"
#include "server/lib/ServiceClock.h"
#include "server/lib/SmsSink.h"
#include "server/lib/Storage.h"

// The user interface "/interface/user", the SMS interface "/interface/sms" and the feedback
// endpoint: every action of the program's catalogue plus the protocol's safety additions
// (tokens, SMS tickets checked here, masked numbers, rate limits, the `t` window and
// idempotent retries). Answers keep exactly the forms the program reads.
class UserInterface {
  public:
    struct Dependencies {
        Storage& storage;
        PasswordHasher& hasher;
        SmsSink& sms;
        OpenIdVerifier* verifier;  // nullptr: no social login is trusted
        const ContentStore& content;
        const ServiceClock& clock;
        // Keys the digests of SMS codes kept in the database.
        std::string codeKey;
        // Given: the rate limits and lockouts count there, shared by every process on it.
        Storage* sharedCounters = nullptr;
    };
    explicit UserInterface(Dependencies deps);

    // `query` is the part of the request's target after '?'.
    Answer user(const std::string& query, const std::string& address);
    Answer sms(const std::string& query, const std::string& address);
    Answer feedback(const std::string& query, const std::string& address);

  private:
    enum class Form { Plain, Json, List, Array };
    enum class CodeCheck { Ok, Wrong, Failed };

    Answer signedRequest(const std::string& query, const std::string& address, bool smsInterface);
    // `account`: the account a kept answer belongs to (a login's), so it can be forgotten.
    std::string dispatch(const std::string& action, const QueryString& q,
                         const std::string& address, Answer& answer, std::string& account);

    std::string login(const QueryString& q, const std::string& address, Answer& answer,
                      std::string& account);
    std::string isBindQQ(const QueryString& q, Answer& answer);
    std::string registerUser(const QueryString& q, Answer& answer);
    std::string getUserInfo(const QueryString& q, Answer& answer);
    std::string modifyPassword(const QueryString& q, Answer& answer);
    std::string modifyUserMobile(const QueryString& q, Answer& answer);
    std::string operBeiScore(const QueryString& q, Answer& answer);
    std::string getTestList(const QueryString& q, Answer& answer);
    std::string saveTested(const QueryString& q, Answer& answer);
    std::string getEditionApps(const QueryString& q, Answer& answer);
    std::string logout(const QueryString& q, Answer& answer);
    std::string updateMobileCode(const QueryString& q, Answer& answer);
    // Sends a new code for `purpose` to `target`: the ticket, or "-429" / "-111".
    std::string sendCode(const UserRecord& user, const std::string& target,
                         const std::string& purpose, Answer& answer);

    // The id of the account that `token` belongs to, when the token is valid.
    std::optional<std::int64_t> tokenUserId(const std::string& token);
    // The account that `token` belongs to, when the token is valid and that account is named
    // `username` (an empty name accepts any owner).
    std::optional<UserRecord> tokenOwner(const std::string& token, const std::string& username,
                                         bool& failed);
    // A new token for the account: "1;tk=TOKEN", or "" when it could not be stored.
    std::string issueToken(std::int64_t userId, std::string* tokenOut = nullptr);
    std::string codeDigest(const std::string& ticket, const std::string& code) const;
    CodeCheck checkCode(const std::string& ticket, const std::string& code,
                        const std::string& purpose, std::int64_t userId, const std::string& mobile);

    Storage& storage_;
    PasswordHasher& hasher_;
    SmsSink& sms_;
    OpenIdVerifier* verifier_;
    const ContentStore& content_;
    const ServiceClock& clock_;
    std::string codeKey_;
    AnswerCache retries_;
    // Wrong logins per account and address; attempts per account; their pace once many.
    RateLimiter loginFailures_;
    RateLimiter accountAttempts_;
    RateLimiter accountPace_;
    // Verified against when the account does not exist.
    std::string dummyHash_;
    RateLimiter smsSent_;
    RateLimiter feedbackSent_;
};
