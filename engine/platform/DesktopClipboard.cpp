/*
 * Keeps the text under a mutex and passes reads and writes to the installed handler, if there is
 * one.
 */
#include "engine/platform/DesktopClipboard.h"

namespace engine {

void DesktopClipboard::setClipboardHandler(Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    handler_ = std::move(handler);
}

void DesktopClipboard::setText(const std::string& text) {
    std::function<void(const std::string&)> forward;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        text_ = text;
        // Copied so that it runs after the lock is released; a handler calling back into this
        // clipboard would otherwise deadlock.
        forward = handler_.setText;
    }
    if (forward) {
        forward(text);
    }
}

std::string DesktopClipboard::getText() {
    std::function<std::string()> read;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!handler_.getText) {
            return text_;
        }
        read = handler_.getText;
    }
    return read();
}

}  // namespace engine
