#include "engine/core/ActionManager.h"

#include <algorithm>

#include "engine/core/Action.h"

namespace engine {

Action* ActionManager::addAction(std::shared_ptr<Action> action, Node* target, bool paused) {
    if (!action || !target) {
        return nullptr;
    }
    if (paused_.find(target) == paused_.end()) {
        paused_[target] = paused;
    }
    Action* raw = action.get();
    entries_.push_back(std::make_shared<Entry>(Entry{std::move(action), target, true}));
    raw->startWithTarget(target);
    return raw;
}

// A removed action is let go at once, not at the next update: what it holds (an
// animation's frames, say) must be free by the time the texture cache looks for unused
// pictures. It dies when `released` does, after the loop over the entries, so its
// destructor may come back here.
void ActionManager::retire(Entry& entry, std::vector<std::shared_ptr<Action>>& released) {
    entry.alive = false;
    entry.action->stop();
    released.push_back(std::move(entry.action));
}

void ActionManager::removeAction(Action* action) {
    std::vector<std::shared_ptr<Action>> released;
    for (auto& entry : entries_) {
        if (entry->alive && entry->action.get() == action) {
            retire(*entry, released);
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    std::vector<std::shared_ptr<Action>> released;
    for (auto& entry : entries_) {
        if (entry->alive && entry->target == target && entry->action->getTag() == tag) {
            retire(*entry, released);
            return;
        }
    }
}

void ActionManager::removeAllActions(Node* target) {
    std::vector<std::shared_ptr<Action>> released;
    for (auto& entry : entries_) {
        if (entry->alive && entry->target == target) {
            retire(*entry, released);
        }
    }
    paused_.erase(target);
}

std::size_t ActionManager::runningActionCount(Node* target) const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(),
                      [&](const auto& e) { return e->alive && e->target == target; }));
}

void ActionManager::pauseTarget(Node* target) {
    paused_[target] = true;
}

void ActionManager::resumeTarget(Node* target) {
    paused_[target] = false;
}

bool ActionManager::isPaused(Node* target) const {
    auto it = paused_.find(target);
    return it != paused_.end() && it->second;
}

void ActionManager::update(float dt) {
    std::vector<std::shared_ptr<Entry>> snapshot;
    snapshot.swap(snapshot_);
    snapshot.assign(entries_.begin(), entries_.end());
    std::vector<std::shared_ptr<Action>> released;
    released.swap(released_);
    for (auto& entry : snapshot) {
        if (!entry->alive || isPaused(entry->target)) {
            continue;
        }
        // Hold the action: its step may remove it (and destroy the target).
        std::shared_ptr<Action> action = entry->action;
        action->step(dt);
        if (entry->alive && action->isDone()) {
            retire(*entry, released);
        }
    }
    std::erase_if(entries_, [](const auto& e) { return !e->alive; });
    // As at the end of the frame before: the finished actions go first, then the copy.
    released.clear();
    released_.swap(released);
    snapshot.clear();
    snapshot_.swap(snapshot);
}

void ActionManager::clear() {
    // An action may hold the last reference to a node, whose destructor comes back here.
    auto old = std::move(entries_);
    entries_.clear();
    paused_.clear();
    for (auto& entry : old) {
        entry->alive = false;
    }
    old.clear();
}

}  // namespace engine
