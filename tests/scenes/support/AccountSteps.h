#pragma once

#include <string>

#include "engine/testing/Stage.h"
#include "support/EndpointsAt.h"
#include "tests/support/RunningLayer.h"

// Shared steps of the scene tests that talk to the reference service: the user centre, the
// textbook pages and the about page.

// Registers an account with the reference service over HTTP; the session token of the
// answer, empty when registration failed.
std::string RegisterAccount(int port, const std::string& name, const std::string& password);
// Logs in over HTTP: the answer body ("1;tk=..." on success).
std::string LoginBody(int port, const std::string& name, const std::string& password);
// The account record as the login panel leaves it after a successful login.
void SetLoggedIn(const std::string& name, const std::string& password, const std::string& token);

// The text of the plain message box, of the confirm box, of a named Text widget (UTF-8).
std::string MessageText(const engine::testing::Stage& stage);
std::string TextOf(const engine::testing::Stage& stage, const std::string& name);
bool MessageShown(const engine::testing::Stage& stage, const std::string& text);

// Taps a named edit box and types the text into it.
void TypeInto(engine::testing::Stage& stage, const std::string& box, const std::string& text);

// The last six-digit code the service's SMS sink wrote for the number; empty when none.
std::string LastSmsCode(const std::string& smsLog, const std::string& number);
