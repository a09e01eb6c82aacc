#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Events.h"

namespace engine {

class Node;

// Delivers touches front to back in scene-graph order (the node drawn last is asked
// first) and keys to every listener. Only listeners of nodes in the running tree that are
// not paused take part.
class EventDispatcher {
  public:
    using ListenerId = unsigned;

    ListenerId addTouchListener(Node* node, TouchListener listener);
    ListenerId addKeyboardListener(Node* node, KeyboardListener listener);
    void removeListener(ListenerId id);
    void removeListenersFor(Node* node);

    void pauseTarget(Node* node);
    void resumeTarget(Node* node);

    // Entry points of the backends (design coordinates).
    void touchBegan(int id, Vec2 location);
    void touchMoved(int id, Vec2 location);
    void touchEnded(int id, Vec2 location);
    void touchCancelled(int id);
    void keyPressed(int keyCode);
    void keyReleased(int keyCode);
    void textInput(const std::string& text);
    void textEditing(const std::string& composition);

    // Drops every listener (used when the director is reset).
    void clear();
    std::size_t listenerCount() const;

  private:
    struct Entry {
        ListenerId id;
        Node* node;
        TouchListener touch;
        KeyboardListener keyboard;
        bool isTouch;
        bool alive;
        bool paused;
    };
    struct ActiveTouch {
        int id;
        Touch touch;
        std::vector<std::shared_ptr<Entry>> claimers;
    };

    std::vector<std::shared_ptr<Entry>> touchListenersFrontToBack() const;
    ActiveTouch* findTouch(int id);
    void finishTouch(int id, Vec2 location, bool cancelled);

    std::vector<std::shared_ptr<Entry>> entries_;
    std::vector<ActiveTouch> touches_;
    ListenerId nextId_ = 1;
};

}  // namespace engine
