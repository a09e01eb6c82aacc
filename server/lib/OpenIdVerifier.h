#pragma once

#include <string>

// Confirms that a social-login open id really belongs to the caller. Without a verifier an
// open id is never looked up or bound: it is an identifier, not a credential.
class OpenIdVerifier {
  public:
    virtual ~OpenIdVerifier() = default;
    virtual bool confirmed(const std::string& openId) = 0;
};
