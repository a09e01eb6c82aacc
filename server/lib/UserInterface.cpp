/*
 * Answers the program's signed account and SMS requests, and its feedback, with short text codes
 * or small JSON bodies. The two signed entry points share one path that parses the query, finds
 * the action in a table, checks signature and time, and then runs the action, for state-changing
 * ones through a retry cache that can hand back the first answer. Changing a password, a number,
 * points or tested papers takes a token or a checked SMS code. Storage, the sliding counters and
 * the retry cache are the state that requests share. A passing failure is answered with
 * kTransient, which is kept apart from a refusal throughout.
 */
#include "server/lib/UserInterface.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <initializer_list>

#include "common/PasswordCode.h"
#include "common/RequestSignature.h"
#include "server/lib/SecretToken.h"
#include "server/lib/UserNameRules.h"

namespace {

// Used twice: as the distance t may lie from the clock on either side, and as the time span given
// to the retry cache.
constexpr std::int64_t kTimeWindowSeconds = 15 * 60;
constexpr std::int64_t kTokenLifeSeconds = 30LL * 24 * 3600;
constexpr std::int64_t kCodeLifeSeconds = 5 * 60;
constexpr int kMaxWrongCodes = 5;
// Measured on what CodePassword returns, not on the raw query value, and applied where a password
// is set.
constexpr std::size_t kMaxPasswordBytes = 24;
// Must equal the length of what newToken makes. If the two drift apart, tokenUserId refuses every
// issued token and logout revokes none.
constexpr std::size_t kTokenLength = 52;
constexpr const char* kTransient = "-111";  // the service cannot answer now
constexpr const char* kRefusedJson = "{\"code\":-1}";

constexpr int kSignPoints = 10;
constexpr int kStudyPoints = 50;
constexpr int kTestPoints = 50;

// The digit test comes first because from_chars would also take a leading minus sign. Leading
// zeros count towards maxDigits: with a limit of 3, "007" gives 7 and "0007" is refused. When that
// first test fails, out keeps the value the caller put there, which getTestList uses for its
// defaults.
bool parseDecimal(const std::string& text, std::size_t maxDigits, std::int64_t& out) {
    if (text.empty() || text.size() > maxDigits ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Returns the text with its surrounding quotes. Bytes from 0x80 up pass through unchanged, so
// UTF-8 stays whole.
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xE3 is negative and would pass the test for
        // control characters below; the cast makes it 227.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out.push_back(c);
        }
    }
    return out + "\"";
}

// Gives the day in the server's own time zone, so the sign-in day turns at local midnight.
// operBeiScore uses the text as an award key: with another format or zone the same day could get a
// second key and be awarded twice. tm counts years from 1900 and months from 0, hence the
// additions.
std::string localDate(std::int64_t now) {
    const auto t = static_cast<std::time_t>(now);
    std::tm local{};
    localtime_r(&t, &local);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    return text;
}

bool isAwardName(const std::string& name) {
    // "%d-%d-%d": book number, curriculum id, unit number.
    if (name.empty() || name.size() > 32) {
        return false;
    }
    int dashes = 0;
    for (const char c : name) {
        if (c == '-') {
            ++dashes;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    // Two dashes alone are not enough, as each of the three numbers needs a digit. "3-120-7"
    // passes, "3-7" has one dash, "-3-7" starts with one, and "3--7" is caught by the search for a
    // double dash.
    return dashes == 2 && name.front() != '-' && name.back() != '-' &&
           name.find("--") == std::string::npos;
}

struct ActionInfo {
    const char* name;
    bool stateChanging;
    bool json;  // refusals answered as a JSON object rather than a plain code
    // The values a state-changing action reads: they alone make a retry a different
    // request, so values added to the URL cannot fill the retry cache.
    std::initializer_list<const char*> reads = {};
};

// When an action starts to read another value, that value must be added to its list. Otherwise two
// requests with the same t that differ only there share one retry key, and the second gets the
// first one's answer without being run.
const ActionInfo kUserActions[] = {
    {"login", true, false, {"username", "password", "type", "qqOpenId"}},
    {"isBindQQ", false, true},
    {"register", true, false, {"username", "password", "qqOpenId"}},
    {"getUserInfo", false, true},
    {"modifyPassword",
     true,
     false,
     {"username", "newpassword", "token", "oldpassword", "sid", "code"}},
    {"modifyUserMobile", true, false, {"username", "mobile", "token", "sid", "code"}},
    {"operBeiScore", true, true, {"username", "scoreRule", "name", "token"}},
    {"getTestList", false, true},
    {"saveTested", true, true, {"username", "testId", "token"}},
    {"getEditionApps", false, true},
    {"logout", true, false, {"token"}},
};
// A table of its own, so an SMS action is unknown to the user interface and the other way round.
const ActionInfo kSmsActions[] = {
    {"updateMobileCode", true, false, {"username", "purpose", "mobile", "token"}}};

// The request as its action reads it, with the signature that makes a retry identical.
std::string retryKey(bool smsInterface, const ActionInfo& info, const QueryString& q) {
    // The interface name leads the key, so equal action names in the two tables could not share
    // answers.
    std::string key = smsInterface ? "sms" : "user";
    for (const char* name : {"action", "t", "m"}) {
        key += std::string("\n") + name + "=" + q.get(name);
    }
    for (const char* name : info.reads) {
        // An absent value and an empty one must differ: "token!" against "token=". modifyPassword
        // chooses its branch by whether token is present, so the two are different requests.
        key += std::string("\n") + name + (q.has(name) ? "=" + q.get(name) : "!");
    }
    return key;
}

}  // namespace

// Each limiter takes a list of windows and an event has to fit all of them. For smsSent_, five
// texts spread over half an hour use up the hourly window, so a sixth is refused although the
// one-minute window is free again. The retry cache gets the same time span as the check of t in
// signedRequest.
UserInterface::UserInterface(Dependencies deps)
    : storage_(deps.storage),
      hasher_(deps.hasher),
      sms_(deps.sms),
      verifier_(deps.verifier),
      content_(deps.content),
      clock_(deps.clock),
      codeKey_(deps.codeKey),
      retries_(std::chrono::seconds(kTimeWindowSeconds), AnswerCache::Limits{}),
      loginFailures_(clock_, {{std::chrono::minutes(15), 5}}),
      accountAttempts_(clock_, {{std::chrono::minutes(15), 20}}),
      accountPace_(clock_, {{std::chrono::seconds(1), 1}}),
      smsSent_(
          clock_,
          {{std::chrono::minutes(1), 1}, {std::chrono::hours(1), 5}, {std::chrono::hours(24), 10}}),
      feedbackSent_(clock_, {{std::chrono::hours(1), 30}}) {
    // Hashed once from a random token, so a login for an unknown name only pays for the verify. If
    // hashing fails here the string is empty.
    dummyHash_ = hasher_.hash(secret_token::newToken()).value_or(std::string());
    // The names keep the counters apart in the common storage. They have to differ, because login
    // asks accountAttempts_ and accountPace_ with the very same key.
    if (deps.sharedCounters != nullptr) {
        loginFailures_.share(*deps.sharedCounters, "login");
        accountAttempts_.share(*deps.sharedCounters, "attempts");
        accountPace_.share(*deps.sharedCounters, "pace");
        smsSent_.share(*deps.sharedCounters, "sms");
        feedbackSent_.share(*deps.sharedCounters, "feedback");
        retries_.share(*deps.sharedCounters, clock_, codeKey_);
    }
}

Answer UserInterface::user(const std::string& query, const std::string& address) {
    return signedRequest(query, address, false);
}

Answer UserInterface::sms(const std::string& query, const std::string& address) {
    return signedRequest(query, address, true);
}

// Refusals made here carry an HTTP status of their own. Once an action runs, its outcome is in the
// body and, for the log, in answer.reason; the actions leave the status alone.
Answer UserInterface::signedRequest(const std::string& query, const std::string& address,
                                    bool smsInterface) {
    Answer answer;
    std::string error;
    const auto q = QueryString::parse(query, error);
    if (!q) {
        return Answer{400, "0", "text/plain; charset=utf-8", error};
    }
    const std::string& action = q->get("action");
    const ActionInfo* info = nullptr;
    if (smsInterface) {
        for (const auto& a : kSmsActions) {
            info = action == a.name ? &a : info;
        }
    } else {
        for (const auto& a : kUserActions) {
            info = action == a.name ? &a : info;
        }
    }
    // Has to come before the next line, which reads through info.
    if (info == nullptr) {
        return Answer{400, "0", "text/plain; charset=utf-8", "unknown action"};
    }
    // A refusal keeps the form the action's caller parses: login gets 0, getUserInfo gets the JSON
    // object.
    const std::string refused = info->json ? kRefusedJson : "0";

    std::int64_t t = 0;
    // Eighteen digits stay far from the 64-bit limit once the addend is applied.
    if (!parseDecimal(q->get("t"), 18, t)) {
        return Answer{400, refused, "text/plain; charset=utf-8", action + ": bad t"};
    }
    // Worked out from the text of t as it was sent, not from the parsed number, so "0123" and
    // "123" need different signatures.
    if (!secret_token::equal(q->get("m"), GetMD5Code(q->get("t")))) {
        return Answer{403, refused, "text/plain; charset=utf-8", action + ": bad signature"};
    }
    const std::int64_t now = clock_.now();
    // Both ends count as inside: with now at 1000000, t from 999100 to 1000900 passes and 1000901
    // is refused. Actions that change nothing skip this test.
    if (info->stateChanging && (t > now + kTimeWindowSeconds || t < now - kTimeWindowSeconds)) {
        return Answer{403, refused, "text/plain; charset=utf-8", action + ": t outside window"};
    }
    // Read-only actions run afresh each time, so they show the current state, and the account name
    // is dropped since no answer is kept.
    if (!info->stateChanging) {
        std::string account;
        answer.body = dispatch(action, *q, address, answer, account);
        return answer;
    }
    // Set by the producer, so it stays false when the cache returns a kept body and nothing was
    // run. The last function given to the cache rejects kTransient: keeping it would answer every
    // retry with -111 long after the storage or the hasher had recovered.
    bool produced = false;
    answer.body = retries_.answer(
        retryKey(smsInterface, *info, *q),
        [&](std::string& account) {
            produced = true;
            return dispatch(action, *q, address, answer, account);
        },
        [](const std::string& body) { return body != kTransient; });
    if (!produced) {
        answer.reason = action + ": repeated request, first answer";
    }
    return answer;
}

// answer takes the content type and the reason, while the body is returned. account is an out
// value that login alone fills, so that its kept answer can later be dropped by name through
// forgetAccount.
std::string UserInterface::dispatch(const std::string& action, const QueryString& q,
                                    const std::string& address, Answer& answer,
                                    std::string& account) {
    if (action == "login") {
        return login(q, address, answer, account);
    }
    if (action == "isBindQQ") {
        answer.contentType = "application/json";
        return isBindQQ(q, answer);
    }
    if (action == "register") {
        return registerUser(q, answer);
    }
    if (action == "getUserInfo") {
        answer.contentType = "application/json";
        return getUserInfo(q, answer);
    }
    if (action == "modifyPassword") {
        return modifyPassword(q, answer);
    }
    if (action == "modifyUserMobile") {
        return modifyUserMobile(q, answer);
    }
    if (action == "operBeiScore") {
        answer.contentType = "application/json";
        return operBeiScore(q, answer);
    }
    if (action == "getTestList") {
        return getTestList(q, answer);
    }
    if (action == "saveTested") {
        answer.contentType = "application/json";
        return saveTested(q, answer);
    }
    if (action == "getEditionApps") {
        answer.contentType = "application/json";
        return getEditionApps(q, answer);
    }
    if (action == "logout") {
        return logout(q, answer);
    }
    // Everything not matched above ends here. A new table entry needs its own branch, or it would
    // be run as a request for an SMS code.
    return updateMobileCode(q, answer);
}

// Storage knows tokens only by digest, so the token is digested before the lookup. Each use asks
// for an expiry thirty days from now, so a token in regular use does not run out. nullopt covers a
// wrong length, an unknown token and an expired one alike.
std::optional<std::int64_t> UserInterface::tokenUserId(const std::string& token) {
    if (token.size() != kTokenLength) {
        return std::nullopt;
    }
    const std::int64_t now = clock_.now();
    return storage_.useToken(secret_token::digest(token), now, now + kTokenLifeSeconds);
}

// An empty username accepts whoever owns the token; a given one must equal the stored name
// exactly, case included. failed is reset here and set only by the account read, so callers can
// answer kTransient for that and a refusal for the rest.
std::optional<UserRecord> UserInterface::tokenOwner(const std::string& token,
                                                    const std::string& username, bool& failed) {
    failed = false;
    const auto owner = tokenUserId(token);
    if (!owner) {
        return std::nullopt;
    }
    auto user = storage_.findUserById(*owner, failed);
    if (!user || (!username.empty() && user->name != username)) {
        return std::nullopt;
    }
    return user;
}

// Stores the digest and hands out the token itself, which cannot be read back later. The return
// value is the whole success body of a login, or empty when nothing was stored; tokenOut, written
// only on success, gives the bare token to callers that build JSON or need its digest.
std::string UserInterface::issueToken(std::int64_t userId, std::string* tokenOut) {
    const std::string token = secret_token::newToken();
    if (!storage_.addToken(userId, secret_token::digest(token), clock_.now() + kTokenLifeSeconds)) {
        return std::string();
    }
    if (tokenOut != nullptr) {
        *tokenOut = token;
    }
    return "1;tk=" + token;
}

// The counting comes before the lookup and the hash, and only a wrong name or password leaves its
// count standing. With five such failures in fifteen minutes from one address, the sixth attempt
// ends here with 0 and costs no hashing.
std::string UserInterface::login(const QueryString& q, const std::string& address, Answer& answer,
                                 std::string& account) {
    const std::string& name = q.get("username");
    // An attempt is counted before its hash is computed, so parallel guesses cannot all
    // pass the check first; a right password gives its count back. The refusal is keyed by
    // account and address together: nobody can lock a child out from elsewhere, and one
    // child's typos do not lock out a whole school behind one address.
    const std::string pairKey = user_name_rules::foldCase(name) + "\n" + address;
    if (!loginFailures_.allow(pairKey, true)) {
        answer.reason = "login: too many failures";
        return "0";
    }
    // Across all addresses an account is only slowed: past its share of attempts, one a
    // second goes through and the rest are told to try again soon.
    const std::string accountKey = user_name_rules::foldCase(name);
    const bool paced = !accountAttempts_.allow(accountKey, true);
    if (paced && !accountPace_.allow(accountKey, true)) {
        // This attempt was never compared with a password, so it must not use up one of the five
        // failures.
        loginFailures_.release(pairKey);
        answer.reason = "login: account paced";
        return kTransient;
    }
    const std::string password = CodePassword(q.get("password"));
    bool failed = false;
    // A name over 64 bytes is not looked up but goes on as a missing account, with the same
    // hashing.
    const auto user = name.size() <= 64 ? storage_.findUserByName(name, failed) : std::nullopt;
    if (failed) {
        loginFailures_.release(pairKey);
        answer.reason = "login: storage read failed";
        return kTransient;
    }
    // A missing account costs the same hash as a present one, so time tells them not apart.
    const auto verdict = hasher_.verify(user ? user->passwordHash : dummyHash_, password);
    // Busy says nothing about the password, so it is neither counted as a failure nor answered as
    // one.
    if (verdict == PasswordHasher::Verdict::Busy) {
        loginFailures_.release(pairKey);
        answer.reason = "login: password hashing busy";
        return kTransient;
    }
    // The test of user is needed beside the verdict: for a missing account the verdict is about
    // dummyHash_ and must not log anyone in.
    if (!user || password.empty() || verdict != PasswordHasher::Verdict::Match) {
        answer.reason = "login: wrong name or password";
        return "0";
    }
    loginFailures_.release(pairKey);
    accountAttempts_.release(accountKey);
    // Taken from the record and not from the query, since modifyPassword forgets kept answers by
    // the stored spelling.
    account = user->name;
    const std::string& openId = q.get("qqOpenId");
    // Binding is an extra to the login. An open id that is unconfirmed, or that an account already
    // holds, is left unbound and the login still succeeds; only a failed write stops it.
    if (q.get("type") == "bindQq" && !openId.empty() && openId.size() <= 128) {
        // Bound only when a verifier vouches for the open id and nobody else holds it.
        if (verifier_ != nullptr && verifier_->confirmed(openId)) {
            const auto holder = storage_.findUserByOpenId(openId, failed);
            if (!failed && !holder && !storage_.setOpenId(user->id, openId)) {
                answer.reason = "login: binding not stored";
                return kTransient;
            }
        } else {
            answer.reason = "login: open id not confirmed, not bound";
        }
    }
    // Issued last, so a binding that could not be stored leaves no unused token behind.
    std::string body = issueToken(user->id);
    if (body.empty()) {
        answer.reason = "login: token not stored";
        return kTransient;
    }
    return body;
}

// A confirmed and bound open id is a full login, since the answer carries a new token; that is why
// the verifier is asked before anything is looked up. Without a verifier the answer is code 0, the
// same as for an id that is not bound.
std::string UserInterface::isBindQQ(const QueryString& q, Answer& answer) {
    const std::string& openId = q.get("openId");
    if (verifier_ == nullptr || openId.empty() || !verifier_->confirmed(openId)) {
        answer.reason = "isBindQQ: open id not confirmed";
        return "{\"code\":0}";
    }
    bool failed = false;
    const auto user = storage_.findUserByOpenId(openId, failed);
    if (failed) {
        return kTransient;
    }
    if (!user) {
        return "{\"code\":0}";
    }
    std::string token;
    if (issueToken(user->id, &token).empty()) {
        return kTransient;
    }
    return "{\"code\":1,\"username\":" + jsonString(user->name) +
           ",\"token\":" + jsonString(token) + "}";
}

// Cheap checks come first and the costly hash late. The codes tell the program what to correct: -1
// for the name's form, -2 for a forbidden word, -3 for a name in use, 0 for the password.
std::string UserInterface::registerUser(const QueryString& q, Answer& answer) {
    const std::string& name = q.get("username");
    if (!user_name_rules::isValidName(name)) {
        answer.reason = "register: name not allowed";
        return "-1";
    }
    if (user_name_rules::containsForbiddenWord(name)) {
        answer.reason = "register: forbidden word";
        return "-2";
    }
    bool failed = false;
    if (storage_.findUserByName(name, failed)) {
        answer.reason = "register: name exists";
        return "-3";
    }
    // Tested after the lookup because a failed read also returns no user, and the name would
    // otherwise look free.
    if (failed) {
        return kTransient;
    }
    const std::string password = CodePassword(q.get("password"));
    if (password.empty() || password.size() > kMaxPasswordBytes) {
        answer.reason = "register: bad password";
        return "0";
    }
    const auto hash = hasher_.hash(password);
    if (!hash) {
        answer.reason = "register: hashing failed or busy";
        return kTransient;
    }
    UserRecord user;
    user.name = name;
    user.passwordHash = *hash;
    // A number arrives unconfirmed here; it is bound only through a checked SMS code.
    const std::string& openId = q.get("qqOpenId");
    // An open id that fails one of these tests is left out and the account is made without it. The
    // order matters: failed is read only after the lookup that sets it.
    if (!openId.empty() && openId.size() <= 128 && verifier_ != nullptr &&
        verifier_->confirmed(openId) && !storage_.findUserByOpenId(openId, failed) && !failed) {
        user.openId = openId;
    }
    // The earlier lookup only saves a hash. Two requests for one name can both pass it, so the
    // result of createUser decides and Exists is answered as -3 here too.
    switch (storage_.createUser(user)) {
        case StoreResult::Exists:
            answer.reason = "register: name exists";
            return "-3";
        case StoreResult::Failed:
            answer.reason = "register: not stored";
            return kTransient;
        case StoreResult::Ok:
            break;
    }
    // createUser reports no id, and the token needs one, so the new account is read back by name.
    const auto created = storage_.findUserByName(name, failed);
    std::string body = created ? issueToken(created->id) : std::string();
    // The account exists now; without a token the program still logs in normally.
    return body.empty() ? "1" : body;
}

// The answer has three depths: a blank number for a valid name without an account, a masked number
// without the account's own token, and the full record with it.
std::string UserInterface::getUserInfo(const QueryString& q, Answer& answer) {
    bool failed = false;
    const auto user = storage_.findUserByName(q.get("username"), failed);
    if (failed) {
        return kTransient;
    }
    if (!user && !user_name_rules::isValidName(q.get("username"))) {
        answer.reason = "getUserInfo: not a name";
        return kRefusedJson;
    }
    // Without the account's token a missing account reads as one without a bound number,
    // so the answer does not tell who has an account.
    if (!user) {
        answer.reason = "getUserInfo: no such account";
        return "{\"username\":" + jsonString(q.get("username")) + ",\"mobile\":\"\"}";
    }
    // An empty optional is unequal to every id, so a missing, expired or foreign token takes this
    // branch.
    if (tokenUserId(q.get("token")) != user->id) {
        return "{\"username\":" + jsonString(user->name) +
               ",\"mobile\":" + jsonString(user_name_rules::maskMobile(user->mobile)) + "}";
    }
    // Whole division: scores 0 to 499 are level 1, 500 is level 2, and 1250 gives 1 + 2 = 3.
    const std::int64_t level = 1 + user->score / 500;
    return "{\"username\":" + jsonString(user->name) + ",\"email\":" + jsonString(user->email) +
           ",\"mobile\":" + jsonString(user->mobile) + ",\"score\":" + std::to_string(user->score) +
           ",\"level\":" + std::to_string(level) +
           ",\"signCount\":" + std::to_string(user->signCount) + "}";
}

// A code counts only for the purpose, account and number it was sent for. An empty mobile leaves
// out the number test. Wrong covers every mismatch without saying which; Failed is kept for
// storage errors, so callers can ask for a retry.
UserInterface::CodeCheck UserInterface::checkCode(const std::string& ticket,
                                                  const std::string& code,
                                                  const std::string& purpose, std::int64_t userId,
                                                  const std::string& mobile) {
    if (ticket.empty() || ticket.size() > 16 || code.empty() || code.size() > 16) {
        return CodeCheck::Wrong;
    }
    bool failed = false;
    const auto record = storage_.findSmsCode(ticket, failed);
    if (failed) {
        return CodeCheck::Failed;
    }
    // A mismatch here costs no try, which modifyUserMobile relies on when it tests one ticket for
    // two purposes. A code made at second 1000 expires at 1300: it is accepted at 1299 and refused
    // at 1300.
    if (!record || record->used || record->purpose != purpose || record->userId != userId ||
        (!mobile.empty() && record->mobile != mobile) || record->expiresAt <= clock_.now()) {
        return CodeCheck::Wrong;
    }
    // The try is counted before the comparison, in one step, so parallel guesses each use
    // one of the five; marking the code used is one step too, so it is used once.
    if (!storage_.takeCodeTry(ticket, kMaxWrongCodes, failed)) {
        return failed ? CodeCheck::Failed : CodeCheck::Wrong;
    }
    if (!secret_token::equal(record->code, codeDigest(ticket, code))) {
        return CodeCheck::Wrong;
    }
    if (!storage_.markCodeUsed(ticket, failed)) {
        return failed ? CodeCheck::Failed : CodeCheck::Wrong;
    }
    return CodeCheck::Ok;
}

// sendCode and checkCode must both build the digest here. The ticket is part of it, so equal codes
// under different tickets are stored differently, and with a changed codeKey_ the codes already
// sent stop matching.
std::string UserInterface::codeDigest(const std::string& ticket, const std::string& code) const {
    return secret_token::keyedDigest(codeKey_, ticket + ":" + code);
}

// Needs one of two proofs: a token together with the old password, or an SMS code. If token is
// present, even empty, sid is not looked at.
std::string UserInterface::modifyPassword(const QueryString& q, Answer& answer) {
    bool failed = false;
    const auto user = storage_.findUserByName(q.get("username"), failed);
    if (failed) {
        return kTransient;
    }
    const std::string password = CodePassword(q.get("newpassword"));
    // The new password is checked before the proof, so a bad one does not spend the SMS code or
    // one of its tries.
    if (!user || password.empty() || password.size() > kMaxPasswordBytes) {
        answer.reason = "modifyPassword: no such account or bad password";
        return "0";
    }
    if (q.has("token")) {
        const auto owner = tokenOwner(q.get("token"), user->name, failed);
        if (!owner) {
            answer.reason = "modifyPassword: token refused";
            return failed ? kTransient : "0";
        }
        const auto verdict = hasher_.verify(user->passwordHash, CodePassword(q.get("oldpassword")));
        if (verdict == PasswordHasher::Verdict::Busy) {
            answer.reason = "modifyPassword: password hashing busy";
            return kTransient;
        }
        if (verdict != PasswordHasher::Verdict::Match) {
            // Counted under the key that login uses, so wrong old passwords given here also bring
            // the account closer to being paced there.
            accountAttempts_.recordEvent(user_name_rules::foldCase(user->name));
            answer.reason = "modifyPassword: old password wrong";
            return "0";
        }
    } else if (q.has("sid")) {
        // The number bound now is passed in, so a code sent to a number that has since been
        // replaced is refused.
        switch (checkCode(q.get("sid"), q.get("code"), "findpwd", user->id, user->mobile)) {
            case CodeCheck::Wrong:
                answer.reason = "modifyPassword: code wrong or expired";
                return "-7";
            case CodeCheck::Failed:
                return kTransient;
            case CodeCheck::Ok:
                break;
        }
    } else {
        // The old protocol reset any account with an empty old password.
        answer.reason = "modifyPassword: neither token nor code";
        return "0";
    }
    const auto hash = hasher_.hash(password);
    if (!hash || !storage_.setPasswordHash(user->id, *hash)) {
        answer.reason = "modifyPassword: not stored";
        return kTransient;
    }
    std::string token;
    std::string body = issueToken(user->id, &token);
    // The new token is stored first and then named as the one to keep, so the caller stays logged
    // in while the other sessions end. If it could not be stored, the empty hash revokes all of
    // them.
    storage_.revokeTokensOf(user->id, token.empty() ? "" : secret_token::digest(token));
    // A retried login with the old password must not bring back a revoked token.
    retries_.forgetAccount(user->name);
    return body.empty() ? "1" : body;
}

// An account without a number needs one request with a bind code. A change takes two: the first
// brings the code from the old number and is answered "2;sid=" with a new ticket, the second
// brings that ticket and the code from the new number, and only then is the number stored.
std::string UserInterface::modifyUserMobile(const QueryString& q, Answer& answer) {
    bool failed = false;
    const auto user = tokenOwner(q.get("token"), q.get("username"), failed);
    if (!user) {
        answer.reason = "modifyUserMobile: token refused";
        return failed ? kTransient : "0";
    }
    const std::string& mobile = q.get("mobile");
    if (!user_name_rules::isMobileNumber(mobile)) {
        answer.reason = "modifyUserMobile: bad number";
        return "0";
    }
    // Asked only once a code has been checked, so the answer is no oracle of numbers.
    const auto boundElsewhere = [&]() -> const char* {
        // Returns the refusal body, or null when the number is free. An account that already holds
        // the number itself is not refused.
        const auto holder = storage_.findUserByMobile(mobile, failed);
        if (failed) {
            return kTransient;
        }
        if (holder && holder->id != user->id) {
            answer.reason = "modifyUserMobile: number bound to another account";
            return "0";
        }
        return nullptr;
    };
    // A first number is confirmed by the code sent to it. A change is confirmed by a code
    // sent to the old number and then, before anything is bound, by one sent to the new
    // number: otherwise anyone could bind a stranger's number to their own account.
    const std::string& sid = q.get("sid");
    const std::string& code = q.get("code");
    CodeCheck check = CodeCheck::Wrong;
    if (user->mobile.empty()) {
        check = checkCode(sid, code, "bind", user->id, mobile);
    } else {
        // The request does not say which step it is, so the second step is tried first. A change
        // ticket fails here on its purpose without using a try and then gets its real test below;
        // a confirm ticket with a wrong code uses one try here and none below.
        check = checkCode(sid, code, "confirm", user->id, mobile);
        if (check == CodeCheck::Wrong) {
            check = checkCode(sid, code, "change", user->id, user->mobile);
            if (check == CodeCheck::Ok) {
                if (const char* refusal = boundElsewhere()) {
                    return refusal;
                }
                const std::string sent = sendCode(*user, mobile, "confirm", answer);
                answer.reason = "modifyUserMobile: old number confirmed, code sent to the new";
                // A ticket is told by its leading S. Anything else is a refusal from sendCode,
                // such as -429, and is passed on as it is.
                return sent.rfind('S', 0) == 0 ? "2;sid=" + sent : sent;
            }
        }
    }
    if (check == CodeCheck::Wrong) {
        answer.reason = "modifyUserMobile: code wrong or expired";
        return "-7";
    }
    if (check == CodeCheck::Failed) {
        return kTransient;
    }
    // Asked again for a change, because another account may have bound the number between the two
    // requests.
    if (const char* refusal = boundElsewhere()) {
        return refusal;
    }
    if (!storage_.setMobile(user->id, mobile)) {
        answer.reason = "modifyUserMobile: not stored";
        return kTransient;
    }
    return "1";
}

// The request names only the rule and the unit; the points are fixed here. Storage awards once per
// rule and key, so "study" and "test" for "3-12-4" give 50 each, and repeating either gives code
// 0. For "sign" the key is the day and name is not used.
std::string UserInterface::operBeiScore(const QueryString& q, Answer& answer) {
    bool failed = false;
    const auto user = tokenOwner(q.get("token"), q.get("username"), failed);
    if (!user) {
        answer.reason = "operBeiScore: token refused";
        return failed ? kTransient : kRefusedJson;
    }
    const std::string& rule = q.get("scoreRule");
    const std::string& name = q.get("name");
    int points = 0;
    std::string key;
    if (rule == "sign") {
        points = kSignPoints;
        key = localDate(clock_.now());
    } else if ((rule == "study" || rule == "test") && isAwardName(name)) {
        points = rule == "study" ? kStudyPoints : kTestPoints;
        key = name;
    } else {
        answer.reason = "operBeiScore: unknown rule or bad name";
        return kRefusedJson;
    }
    switch (storage_.awardPoints(user->id, rule, key, points, rule == "sign")) {
        case AwardResult::Awarded:
            return "{\"code\":1,\"score\":" + std::to_string(points) + "}";
        case AwardResult::GivenBefore:
            return "{\"code\":0}";
        case AwardResult::Failed:
            break;
    }
    answer.reason = "operBeiScore: not stored";
    return kTransient;
}

std::string UserInterface::getTestList(const QueryString& q, Answer& answer) {
    bool failed = false;
    const auto user = tokenOwner(q.get("token"), q.get("username"), failed);
    if (!user) {
        answer.reason = "getTestList: token refused";
        return failed ? kTransient : kRefusedJson;
    }
    std::int64_t rows = 100;
    std::int64_t page = 1;
    // Absent values keep the defaults of 100 rows and page 1. The digit limits bound the later
    // product as well: at most 999998 * 100.
    if ((q.has("rowsPerPage") && !parseDecimal(q.get("rowsPerPage"), 3, rows)) ||
        (q.has("curPage") && !parseDecimal(q.get("curPage"), 6, page)) || rows < 1 || rows > 100 ||
        page < 1) {
        answer.reason = "getTestList: bad paging";
        return kRefusedJson;
    }
    // Read once before the loop. In the output the field called username tells whether this
    // account has done the paper: "1" if its id is in the set, "0" if not.
    const auto tested = storage_.testedPapers(user->id);
    if (!tested) {
        return kTransient;
    }
    std::string text = "[";
    std::int64_t index = 0;
    std::int64_t shown = 0;
    for (const auto& p : content_.papers()) {
        if (p.edition != q.get("edition") || p.grade != q.get("grade") || p.book != q.get("book")) {
            continue;
        }
        // index counts every matching paper, also the skipped ones. With 2 rows on page 2, matches
        // 0 and 1 are below (2 - 1) * 2 = 2 and skipped, 2 and 3 are written, and from 4 on shown
        // has reached rows. A page past the end gives "[]".
        if (index++ < (page - 1) * rows || shown >= rows) {
            continue;
        }
        // Keys in the order, and values in the quoted form, that the program's scanner reads.
        text += std::string(shown++ == 0 ? "" : ",") + "{\"examCount\":\"" +
                std::to_string(p.questionCount) + "\",\"id\":\"" + std::to_string(p.id) +
                "\",\"name\":\"" + p.name + "\",\"needLeisTime\":\"0\",\"testTime\":\"" +
                std::to_string(p.time) + "\",\"username\":\"" +
                (tested->count(p.id) != 0 ? "1" : "0") + "\"}";
    }
    return text + "]";
}

std::string UserInterface::saveTested(const QueryString& q, Answer& answer) {
    bool failed = false;
    const auto user = tokenOwner(q.get("token"), q.get("username"), failed);
    if (!user) {
        answer.reason = "saveTested: token refused";
        return failed ? kTransient : kRefusedJson;
    }
    std::int64_t id = 0;
    // parseDecimal lets no sign through, so the second test is there for zero.
    if (!parseDecimal(q.get("testId"), 8, id) || id <= 0) {
        answer.reason = "saveTested: bad id";
        return kRefusedJson;
    }
    if (!storage_.saveTested(user->id, id)) {
        answer.reason = "saveTested: not stored";
        return kTransient;
    }
    return "{\"code\":1}";
}

// Needs no token, as the answer depends on the edition and not on an account.
std::string UserInterface::getEditionApps(const QueryString& q, Answer& /*answer*/) {
    return content_.editionApps(q.get("edition"));
}

// A value of the wrong length cannot be an issued token, so there is nothing to revoke and the
// answer is 1.
std::string UserInterface::logout(const QueryString& q, Answer& answer) {
    const std::string& token = q.get("token");
    if (token.size() == kTokenLength && !storage_.revokeToken(secret_token::digest(token))) {
        answer.reason = "logout: not stored";
        return kTransient;
    }
    return "1";
}

// The purpose decides who may ask and where the code goes: findpwd needs only a name and uses the
// bound number, bind needs a token and uses the number in the request, change needs a token and
// uses the old number. "confirm" is refused here, since only modifyUserMobile sends that code,
// after the old number has been checked.
std::string UserInterface::updateMobileCode(const QueryString& q, Answer& answer) {
    const std::string& purpose = q.get("purpose");
    bool failed = false;
    std::optional<UserRecord> user;
    std::string target;
    if (purpose == "findpwd") {
        // The (masked) number of the request is ignored: the code goes to the bound one.
        user = storage_.findUserByName(q.get("username"), failed);
        target = user ? user->mobile : std::string();
    } else if (purpose == "bind") {
        user = tokenOwner(q.get("token"), q.get("username"), failed);
        target = user_name_rules::isMobileNumber(q.get("mobile")) ? q.get("mobile") : "";
    } else if (purpose == "change") {
        user = tokenOwner(q.get("token"), q.get("username"), failed);
        target = user ? user->mobile : std::string();
    } else {
        answer.reason = "updateMobileCode: no purpose";
        return "0";
    }
    // Comes before the test of user, because a failed read leaves user empty too and would look
    // like a refusal.
    if (failed) {
        return kTransient;
    }
    if (!user || target.empty()) {
        answer.reason = "updateMobileCode: refused for " + purpose;
        return "0";
    }
    return sendCode(*user, target, purpose, answer);
}

std::string UserInterface::sendCode(const UserRecord& user, const std::string& target,
                                    const std::string& purpose, Answer& answer) {
    // Numbers and accounts share one limiter, and the prefixes keep an id from being counted as a
    // number.
    const std::string numberKey = "n:" + target;
    const std::string accountKey = "u:" + std::to_string(user.id);
    // A confirming code follows a code the account has just used; only its number counts.
    const bool confirming = purpose == "confirm";
    // Only asks, without counting. A change code sent at second 0 is counted for the account, so a
    // confirm code at second 30 would break the one-a-minute limit if the account were asked
    // again.
    if (!smsSent_.allow(numberKey, false) || (!confirming && !smsSent_.allow(accountKey, false))) {
        answer.reason = "updateMobileCode: rate limited";
        return "-429";
    }
    SmsCodeRecord record;
    record.ticket = secret_token::newTicket();
    record.userId = user.id;
    record.mobile = target;
    record.purpose = purpose;
    const std::string code = secret_token::newCode();
    // Only the digest is stored; the code itself goes into the text message and nowhere else.
    record.code = codeDigest(record.ticket, code);
    record.expiresAt = clock_.now() + kCodeLifeSeconds;
    if (!storage_.saveSmsCode(record)) {
        answer.reason = "updateMobileCode: not stored";
        return kTransient;
    }
    // Counted once the code is stored but before it is sent, so a storage failure costs nothing
    // while a failed send still uses the allowance.
    smsSent_.recordEvent(numberKey);
    if (!confirming) {
        smsSent_.recordEvent(accountKey);
    }
    // The text is the service's own; nothing of the request goes into it.
    const std::string text =
        "\xE3\x80\x90Veltaro\xE3\x80\x91\xE6\x82\xA8\xE7\x9A\x84\xE9\xAA\x8C"
        "\xE8\xAF\x81\xE7\xA0\x81\xE6\x98\xAF" +
        code +
        "\xEF\xBC\x8C"
        "5\xE5\x88\x86\xE9\x92\x9F\xE5\x86\x85\xE6\x9C\x89"
        "\xE6\x95\x88\xE3\x80\x82";
    // In the text above, the literal has to break before the 5: a hex escape takes in every hex
    // digit that follows, and the 5 would become part of it.
    if (!sms_.send(target, text)) {
        answer.reason = "updateMobileCode: sink failed";
        return kTransient;
    }
    // The caller gets the ticket only, and sends it back as sid together with the code from the
    // phone.
    return record.ticket;
}

// Takes neither signature nor token and does not pass through the retry cache, so a repeated
// request is stored again. Its only limit is by address, thirty an hour.
Answer UserInterface::feedback(const std::string& query, const std::string& address) {
    std::string error;
    const auto q = QueryString::parse(query, error);
    if (!q) {
        return Answer{400, "0", "text/plain; charset=utf-8", "feedback: " + error};
    }
    const std::string& content = q->get("content");
    if (content.empty() || content.size() > 2000 || q->get("phone").size() > 32 ||
        q->get("product").size() > 100) {
        return Answer{400, "0", "text/plain; charset=utf-8", "feedback: bad values"};
    }
    // Placed after the value checks, so malformed requests do not use up the allowance of an
    // address that many users may share.
    if (!feedbackSent_.allow("a:" + address, true)) {
        return Answer{429, "0", "text/plain; charset=utf-8", "feedback: rate limited"};
    }
    if (!storage_.addFeedback(q->get("phone"), content, q->get("product"), clock_.now())) {
        return Answer{500, "0", "text/plain; charset=utf-8", "feedback: not stored"};
    }
    // The body 501 is the success answer of this call; the HTTP status beside it is 200.
    return Answer{200, "501", "text/plain; charset=utf-8", ""};
}
