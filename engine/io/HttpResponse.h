#pragma once

#include <string>

namespace engine {

// The outcome of one transfer. `succeeded` says only that the transfer completed; the status
// code is reported as it came and left to the reader to judge.
class HttpResponse {
  public:
    bool succeeded() const { return succeeded_; }
    long statusCode() const { return statusCode_; }
    const std::string& body() const { return body_; }
    // Why the transfer failed; empty when it succeeded.
    const std::string& errorText() const { return errorText_; }
    // The address the answer finally came from, after redirects.
    const std::string& effectiveUrl() const { return effectiveUrl_; }

    void setSucceeded(bool succeeded) { succeeded_ = succeeded; }
    void setStatusCode(long code) { statusCode_ = code; }
    void setBody(std::string body) { body_ = std::move(body); }
    void setErrorText(std::string text) { errorText_ = std::move(text); }
    void setEffectiveUrl(std::string url) { effectiveUrl_ = std::move(url); }

    // A failed transfer carries no body: a partial answer must never be read as a whole one.
    void fail(std::string errorText);

  private:
    bool succeeded_ = false;
    long statusCode_ = 0;
    std::string body_;
    std::string errorText_;
    std::string effectiveUrl_;
};

}  // namespace engine
