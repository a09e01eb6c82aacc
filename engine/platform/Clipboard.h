/*
 * Interface for a text clipboard, implemented by the platform's own class.
 */
#pragma once

#include <string>

namespace engine {

class Clipboard {
  public:
    virtual ~Clipboard() = default;
    virtual void setText(const std::string& text) = 0;
    virtual std::string getText() = 0;
};

}  // namespace engine
