#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "engine/platform/Clipboard.h"

namespace engine {

// The desktop clipboard: the text is kept in this process, and a window backend that can reach
// the system clipboard (SDL_SetClipboardText and friends) installs a handler for it.
class DesktopClipboard : public Clipboard {
  public:
    struct Handler {
        std::function<void(const std::string& text)> setText;
        std::function<std::string()> getText;
    };

    // Members left empty fall back to the in-process text.
    void setClipboardHandler(Handler handler);

    void setText(const std::string& text) override;
    std::string getText() override;

  private:
    std::mutex mutex_;
    std::string text_;
    Handler handler_;
};

}  // namespace engine
