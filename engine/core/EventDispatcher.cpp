/*
 * Keeps the listeners that belong to nodes and hands them touches, keys and text. At its start a
 * touch is offered to the listeners in the running scene, from the node drawn last backwards;
 * those that claim it are stored with it, and its moves and its end go to them alone. Keys and
 * text have no claiming and go round the whole list. Handlers may add or remove listeners while an
 * event is going out, so dispatch walks copies of shared entries, and removal marks an entry dead
 * before erasing it.
 */
#include "engine/core/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

// Visit order: children of negative z-order, the node, then the others; the reverse of
// it is front to back.
void collectDrawOrder(Node* node, std::vector<Node*>& out) {
    // Has to split the children just as Node::visit does, or touches would meet nodes in another
    // order than the screen shows. With children at z -1, 0 and 2 the list becomes -1, the node,
    // 0, 2.
    const auto& children = node->sortedChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        collectDrawOrder(children[i].get(), out);
    }
    out.push_back(node);
    for (; i < children.size(); ++i) {
        collectDrawOrder(children[i].get(), out);
    }
}

}  // namespace

// The node must not be null, as dispatch calls isRunning() on it. It may still be outside the
// running tree: the listener then stays silent until the node enters.
EventDispatcher::ListenerId EventDispatcher::addTouchListener(Node* node, TouchListener listener) {
    auto entry = std::make_shared<Entry>();
    entry->id = nextId_++;
    entry->node = node;
    entry->touch = std::move(listener);
    entry->isTouch = true;
    entry->alive = true;
    entry->paused = false;
    entries_.push_back(entry);
    return entry->id;
}

EventDispatcher::ListenerId EventDispatcher::addKeyboardListener(Node* node,
                                                                 KeyboardListener listener) {
    auto entry = std::make_shared<Entry>();
    entry->id = nextId_++;
    entry->node = node;
    entry->keyboard = std::move(listener);
    entry->isTouch = false;
    entry->alive = true;
    entry->paused = false;
    entries_.push_back(entry);
    return entry->id;
}

void EventDispatcher::removeListener(ListenerId id) {
    for (auto& entry : entries_) {
        if (entry->id == id) {
            // Erasing alone would not be enough: a dispatch under way and the claimers of an open
            // touch hold their own references, and this flag is what makes them skip the entry.
            entry->alive = false;
        }
    }
    std::erase_if(entries_, [](const auto& e) { return !e->alive; });
}

// The node's destructor calls this. Entries hold a bare pointer, so dispatch tests the alive flag
// before it touches the node.
void EventDispatcher::removeListenersFor(Node* node) {
    for (auto& entry : entries_) {
        if (entry->node == node) {
            entry->alive = false;
        }
    }
    std::erase_if(entries_, [](const auto& e) { return !e->alive; });
}

// Marks the listeners the node has at this moment; its children are not touched, and a listener
// added later starts unpaused.
void EventDispatcher::pauseTarget(Node* node) {
    for (auto& entry : entries_) {
        if (entry->node == node) {
            entry->paused = true;
        }
    }
}

void EventDispatcher::resumeTarget(Node* node) {
    for (auto& entry : entries_) {
        if (entry->node == node) {
            entry->paused = false;
        }
    }
}

std::vector<std::shared_ptr<EventDispatcher::Entry>> EventDispatcher::touchListenersFrontToBack()
    const {
    std::vector<std::shared_ptr<Entry>> result;
    Scene* scene = Director::instance().getRunningScene();
    if (!scene) {
        return result;
    }
    std::unordered_map<Node*, std::vector<std::shared_ptr<Entry>>> byNode;
    for (const auto& entry : entries_) {
        if (entry->alive && entry->isTouch && !entry->paused && entry->node->isRunning()) {
            byNode[entry->node].push_back(entry);
        }
    }
    // Spares the walk over the whole scene when nobody could take the touch.
    if (byNode.empty()) {
        return result;
    }
    std::vector<Node*> order;
    collectDrawOrder(scene, order);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        auto found = byNode.find(*it);
        if (found != byNode.end()) {
            // Of two listeners on one node, the later one is asked first.
            result.insert(result.end(), found->second.rbegin(), found->second.rend());
        }
    }
    return result;
}

// The pointer goes into touches_ and holds only until that vector changes. Null also stands for a
// touch that nobody claimed.
EventDispatcher::ActiveTouch* EventDispatcher::findTouch(int id) {
    for (auto& t : touches_) {
        if (t.id == id) {
            return &t;
        }
    }
    return nullptr;
}

void EventDispatcher::touchBegan(int id, Vec2 location) {
    // A second start without an end cancels the first, so its claimers are told and each id has at
    // most one open touch.
    if (findTouch(id)) {
        touchCancelled(id);
    }
    ActiveTouch active;
    active.id = id;
    active.touch.id = id;
    active.touch.location = location;
    active.touch.previousLocation = location;
    active.touch.startLocation = location;
    for (auto& entry : touchListenersFrontToBack()) {
        if (!entry->alive || !entry->touch.onTouchBegan) {
            continue;
        }
        if (entry->touch.onTouchBegan(active.touch)) {
            active.claimers.push_back(entry);
            // If the front listener claims without swallowing and the second claims and swallows,
            // both become claimers and a third behind them is never asked.
            if (entry->touch.swallowTouches) {
                break;
            }
        }
    }
    // A touch without claimers is not stored, so its later moves and end stop at the failed
    // lookup.
    if (!active.claimers.empty()) {
        touches_.push_back(std::move(active));
    }
}

void EventDispatcher::touchMoved(int id, Vec2 location) {
    ActiveTouch* active = findTouch(id);
    if (!active) {
        return;
    }
    active->touch.previousLocation = active->touch.location;
    active->touch.location = location;
    // Copies, because a handler may start or end touches, which changes touches_ and leaves the
    // pointer dangling.
    Touch touch = active->touch;
    auto claimers = active->claimers;
    for (auto& entry : claimers) {
        if (entry->alive && !entry->paused && entry->touch.onTouchMoved) {
            entry->touch.onTouchMoved(touch);
        }
    }
}

void EventDispatcher::finishTouch(int id, Vec2 location, bool cancelled) {
    ActiveTouch* active = findTouch(id);
    if (!active) {
        return;
    }
    active->touch.previousLocation = active->touch.location;
    // A cancel brings no position, so the last known one stays and previousLocation becomes equal
    // to it.
    if (!cancelled) {
        active->touch.location = location;
    }
    Touch touch = active->touch;
    auto claimers = active->claimers;
    // Closed before the handlers run, so one that starts a touch with the same id gets a fresh
    // one. Unlike a move, the end also reaches claimers that have been paused since.
    std::erase_if(touches_, [id](const ActiveTouch& t) { return t.id == id; });
    for (auto& entry : claimers) {
        if (!entry->alive) {
            continue;
        }
        const auto& fn = cancelled ? entry->touch.onTouchCancelled : entry->touch.onTouchEnded;
        if (fn) {
            auto copy = fn;
            copy(touch);
        }
    }
}

void EventDispatcher::touchEnded(int id, Vec2 location) {
    finishTouch(id, location, false);
}

void EventDispatcher::touchCancelled(int id) {
    finishTouch(id, {}, true);
}

void EventDispatcher::keyPressed(int keyCode) {
    // The copy lets handlers change the list: a listener added now misses this key, and one
    // removed now is skipped by its flag. The order is that of registration.
    auto snapshot = entries_;
    for (auto& entry : snapshot) {
        if (entry->alive && !entry->isTouch && !entry->paused && entry->node->isRunning() &&
            entry->keyboard.onKeyPressed) {
            auto fn = entry->keyboard.onKeyPressed;
            fn(keyCode);
        }
    }
}

void EventDispatcher::keyReleased(int keyCode) {
    auto snapshot = entries_;
    for (auto& entry : snapshot) {
        if (entry->alive && !entry->isTouch && !entry->paused && entry->node->isRunning() &&
            entry->keyboard.onKeyReleased) {
            auto fn = entry->keyboard.onKeyReleased;
            fn(keyCode);
        }
    }
}

void EventDispatcher::textInput(const std::string& text) {
    auto snapshot = entries_;
    for (auto& entry : snapshot) {
        if (entry->alive && !entry->isTouch && !entry->paused && entry->node->isRunning() &&
            entry->keyboard.onTextInput) {
            auto fn = entry->keyboard.onTextInput;
            fn(text);
        }
    }
}

void EventDispatcher::textEditing(const std::string& composition) {
    auto snapshot = entries_;
    for (auto& entry : snapshot) {
        if (entry->alive && !entry->isTouch && !entry->paused && entry->node->isRunning() &&
            entry->keyboard.onTextEditing) {
            auto fn = entry->keyboard.onTextEditing;
            fn(composition);
        }
    }
}

void EventDispatcher::clear() {
    // A listener may hold the last reference to a node, whose destructor comes back here.
    auto old = std::move(entries_);
    auto oldTouches = std::move(touches_);
    // A moved-from vector is only sure to be valid, not empty; node destructors that run below
    // must find nothing here to remove.
    entries_.clear();
    touches_.clear();
    for (auto& entry : old) {
        entry->alive = false;
    }
    old.clear();
    oldTouches.clear();
}

// Includes paused listeners and those of nodes outside the running tree.
std::size_t EventDispatcher::listenerCount() const {
    return entries_.size();
}

}  // namespace engine
