#pragma once

#include <string>

// Where verification texts go: a log file in development, a gateway in production.
class SmsSink {
  public:
    virtual ~SmsSink() = default;
    // False when the text could not be handed on.
    virtual bool send(const std::string& mobile, const std::string& text) = 0;
};
