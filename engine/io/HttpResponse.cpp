/*
 * Turns a response into a failure, leaving status code and address.
 */
#include "engine/io/HttpResponse.h"

namespace engine {

void HttpResponse::fail(std::string errorText) {
    succeeded_ = false;
    body_.clear();
    body_.shrink_to_fit();
    errorText_ = std::move(errorText);
}

}  // namespace engine
