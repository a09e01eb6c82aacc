#pragma once

#include <string>

namespace engine {

// Hands a web address to the system's browser.
class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    virtual bool openUrl(const std::string& url) = 0;
};

}  // namespace engine
