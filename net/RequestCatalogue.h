#pragma once

#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "net/RequestKind.h"
#include "net/RequestValues.h"
#include "net/ServiceAnswer.h"
#include "net/ServiceEndpoints.h"

// The wire form of every request and how its answer reads, as pure functions: forming an
// address and judging a body need neither the network nor a scene.

struct RequestPolicy {
    // Transfers at most; a failure that allows a retry resends the identical address.
    int attempts = 1;
    // Whether a transient code in the body is retried like a failed transfer.
    bool retryOnTransient = false;
};

RequestPolicy RequestPolicyFor(RequestKind kind);
// A short name for log lines ("login", "getUserInfo", ...).
const char* RequestKindName(RequestKind kind);
// Whether the address carries the signature (`t`, `m`).
bool IsSignedRequest(RequestKind kind);

// The full address of one request: the endpoint, the path and query of the catalogue filled
// in order (a fresh `t` = time and `m` = GetMD5Code(t), PasswordCode for each password value,
// UrlEncode for each text value), then the parameters our own service adds: `token` on the
// private requests when a session token is held, the SMS ticket and code, the SMS request's
// account name and purpose.
std::string FormRequestUrl(RequestKind kind, const RequestValues& values, const std::string& token,
                           long long time, const ServiceEndpoints& endpoints);

// Judges one transfer of a request of this kind: the outcome, the fixed message and error
// text, and what the answer carries (token, points, SMS ticket or code, accepted JSON).
ServiceAnswer ReadServiceAnswer(RequestKind kind, bool transferred, const std::string& body);

// "-111", "-222" or "-333" anywhere in the body.
bool HasTransientCode(const std::string& body);
// The body read as a decimal integer the way strtol does: leading blanks, a sign, digits;
// 0 when there are none.
long ReadDecimal(const std::string& body);
// The token after ";tk=" in a success body, when it is well formed (Base32); else empty.
std::string ParseSessionToken(const std::string& body);

// The body parsed as JSON; null on a parse error or when the root is not of the kind asked.
std::shared_ptr<rapidjson::Document> ParseJsonObject(const std::string& body);
std::shared_ptr<rapidjson::Document> ParseJsonArray(const std::string& body);
// An object from the user interface is accepted when it has no "code" or "code" is 1.
bool IsAcceptedObject(const rapidjson::Value& object);

// Reads of a member of an object; the fallback when it is missing or of another type.
std::string JsonText(const rapidjson::Value& object, const char* name,
                     const std::string& fallback = {});
bool HasJsonText(const rapidjson::Value& object, const char* name);
