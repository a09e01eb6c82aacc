#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

// Steps the running actions of every unpaused target once per frame. Actions may stop
// themselves, other actions or destroy their target while they run.
class ActionManager {
  public:
    Action* addAction(std::shared_ptr<Action> action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActions(Node* target);
    std::size_t runningActionCount(Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);
    void clear();

  private:
    struct Entry {
        std::shared_ptr<Action> action;
        Node* target;
        bool alive;
    };

    bool isPaused(Node* target) const;
    static void retire(Entry& entry, std::vector<std::shared_ptr<Action>>& released);

    std::vector<std::shared_ptr<Entry>> entries_;
    // The frame's copy of entries_, kept between frames so a frame allocates nothing.
    std::vector<std::shared_ptr<Entry>> snapshot_;
    // The same for the list of the frame's finished actions.
    std::vector<std::shared_ptr<Action>> released_;
    std::unordered_map<Node*, bool> paused_;
};

}  // namespace engine
