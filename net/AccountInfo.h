#pragma once

#include <string>

#include <rapidjson/document.h>

class AccountData;

// The service's account information and its copy in the settings store ("UserInfo%s"), kept
// so an offline start still shows the last points and number.

std::string AccountInfoKey(const std::string& userName);

// Copies "email", "level", "mobile", "score" and "signCount" (each when present and of its
// type) into the record, unless the object names another account in "username". True when
// applied.
bool ApplyAccountInfo(AccountData& account, const rapidjson::Value& object);

// A live answer: applied, and on success stored under the account's key.
bool ApplyLiveAccountInfo(AccountData& account, const std::string& body);

// The stored copy of the logged-in account, applied the same way (not stored again).
bool ApplyStoredAccountInfo(AccountData& account);
