/*
 * Builds requests under shared ownership, the form in which the client takes them; the longer
 * variant fills a blank one through the same setters senders use.
 */
#include "engine/io/HttpRequest.h"

namespace engine {

std::shared_ptr<HttpRequest> HttpRequest::create() {
    return std::make_shared<HttpRequest>(Key{});
}

std::shared_ptr<HttpRequest> HttpRequest::create(Type type, std::string url, Handler handler,
                                                 const std::shared_ptr<void>& target) {
    auto request = create();
    request->setType(type);
    request->setUrl(std::move(url));
    request->setHandler(std::move(handler));
    request->setTarget(target);
    return request;
}

}  // namespace engine
