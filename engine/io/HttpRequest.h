#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class HttpResponse;

// One kind of request a sender makes, reusable: the sender sets the URL and hands the same
// object to the client again, so a resend repeats exactly what was sent. The target is held
// weakly here and strongly by the client while the request is in flight, so a scene that owns
// its request objects stays alive until its answer is handled without a reference cycle.
class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
  public:
    enum class Type { Get, Post };
    using Handler = std::function<void(HttpRequest& request, HttpResponse& response)>;

    static std::shared_ptr<HttpRequest> create();
    static std::shared_ptr<HttpRequest> create(Type type, std::string url, Handler handler,
                                               const std::shared_ptr<void>& target = nullptr);

    Type type() const { return type_; }
    void setType(Type type) { type_ = type; }

    const std::string& url() const { return url_; }
    void setUrl(std::string url) { url_ = std::move(url); }

    // Body of a POST; ignored for GET.
    const std::string& body() const { return body_; }
    void setBody(std::string body) { body_ = std::move(body); }

    // Extra header lines of the form "Name: value".
    const std::vector<std::string>& headers() const { return headers_; }
    void setHeaders(std::vector<std::string> headers) { headers_ = std::move(headers); }

    const Handler& handler() const { return handler_; }
    void setHandler(Handler handler) { handler_ = std::move(handler); }

    // The object the answer belongs to; null when it has gone (or none was set).
    std::shared_ptr<void> target() const { return target_.lock(); }
    void setTarget(const std::shared_ptr<void>& target) { target_ = target; }

    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }

  private:
    struct Key {};

  public:
    // Use create(); the key keeps every request shared so a handler can resend its own.
    explicit HttpRequest(Key) {}

  private:
    Type type_ = Type::Get;
    std::string url_;
    std::string body_;
    std::vector<std::string> headers_;
    Handler handler_;
    std::weak_ptr<void> target_;
    std::string tag_;
};

}  // namespace engine
