#pragma once

#include <string>

#include "server/lib/OpenIdVerifier.h"

// Test verifier: open ids with a configured prefix count as confirmed.
class PrefixOpenIdVerifier : public OpenIdVerifier {
  public:
    explicit PrefixOpenIdVerifier(std::string prefix) : prefix_(std::move(prefix)) {}
    bool confirmed(const std::string& openId) override {
        return !prefix_.empty() && openId.size() > prefix_.size() &&
               openId.compare(0, prefix_.size(), prefix_) == 0;
    }

  private:
    std::string prefix_;
};
