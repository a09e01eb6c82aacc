#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Types.h"

namespace engine {

class Action;
class Renderer;

// A node of the scene tree. A parent owns its children; everything else holds plain
// pointers that stay valid while the node is in the tree. A node's timers, actions and
// listeners pause when it leaves the running tree and are dropped when it is destroyed, so
// no callback ever reaches a dead node.
class Node : public std::enable_shared_from_this<Node> {
  public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static std::shared_ptr<Node> create();
    virtual bool init() { return true; }

    // --- tree -----------------------------------------------------------------------
    void addChild(std::shared_ptr<Node> child);
    void addChild(std::shared_ptr<Node> child, int localZOrder);
    void addChild(std::shared_ptr<Node> child, int localZOrder, int tag);
    void addChild(std::shared_ptr<Node> child, int localZOrder, const std::string& name);
    void removeFromParent();
    void removeChild(Node* child);
    void removeAllChildren();
    Node* getParent() const { return parent_; }
    const std::vector<std::shared_ptr<Node>>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Depth-first search of the whole subtree (this node included) by name.
    Node* findByName(const std::string& name);
    // Children ordered by z-order, then by the order in which they were added.
    const std::vector<std::shared_ptr<Node>>& sortedChildren();

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    int getLocalZOrder() const { return localZOrder_; }
    void setLocalZOrder(int z);

    // --- geometry -------------------------------------------------------------------
    bool isVisible() const { return visible_; }
    virtual void setVisible(bool visible);
    // Visible itself and every ancestor.
    bool isVisibleInTree() const;
    Vec2 getPosition() const { return position_; }
    void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    Vec2 getAnchorPoint() const { return anchor_; }
    void setAnchorPoint(Vec2 anchor);
    Size getContentSize() const { return contentSize_; }
    virtual void setContentSize(Size size);
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    float getScale() const { return scaleX_; }
    void setScale(float s);
    void setScale(float sx, float sy);
    void setScaleX(float sx);
    void setScaleY(float sy);
    // Degrees, clockwise.
    float getRotation() const { return rotation_; }
    void setRotation(float degrees);
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }
    void setFlippedX(bool flip);
    void setFlippedY(bool flip);
    std::uint8_t getOpacity() const { return opacity_; }
    void setOpacity(std::uint8_t opacity);
    Color3B getColor() const { return color_; }
    void setColor(Color3B color);

    AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    // The content rectangle in the parent's space and in world (design) space.
    Rect getBoundingBox() const;
    Rect getWorldBoundingBox() const;

    // --- lifecycle ------------------------------------------------------------------
    virtual void onEnter();
    virtual void onExit();
    // The scene this node is on has come in and is the running scene: set-up that must
    // wait until the scene is on screen (start music, start a game's clock) goes here.
    // Scenes change at once, without a transition, so this follows onEnter in the same
    // frame; a scene uncovered by a pop hears it again. Children hear it after their parent.
    virtual void onEnterTransitionDidFinish();
    bool isRunning() const { return running_; }

    // --- timers ---------------------------------------------------------------------
    using TimerCallback = std::function<void(float)>;
    // Fires every `interval` seconds (0: every frame) until unscheduled; the key replaces
    // an earlier timer of the same key on this node.
    void schedule(TimerCallback callback, float interval, const std::string& key);
    void scheduleOnce(TimerCallback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Calls update() every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}
    // Pauses and resumes this node's timers, actions and listeners.
    void pause();
    void resume();

    // --- actions --------------------------------------------------------------------
    Action* runAction(std::shared_ptr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    std::size_t getNumberOfRunningActions() const;

    // --- drawing --------------------------------------------------------------------
    // Draws this node and its subtree, children of negative z-order first.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToDesign,
                       float parentOpacity);
    virtual void draw(Renderer& /*renderer*/, const AffineTransform& /*toDesign*/,
                      float /*opacity*/) {}

  protected:
    // Anything that changes what is drawn asks for a redraw.
    static void markDirty();
    virtual void onContentSizeChanged() {}

  private:
    void insertChild(std::shared_ptr<Node> child, int localZOrder);

    Node* parent_ = nullptr;
    std::vector<std::shared_ptr<Node>> children_;
    std::vector<std::shared_ptr<Node>> sorted_;
    bool sortDirty_ = false;
    unsigned arrival_ = 0;
    unsigned nextArrival_ = 0;

    int tag_ = -1;
    std::string name_;
    int localZOrder_ = 0;
    bool visible_ = true;
    bool running_ = false;
    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float rotation_ = 0;
    bool flipX_ = false;
    bool flipY_ = false;
    std::uint8_t opacity_ = 255;
    Color3B color_;
};

// Logs that a node of `type` failed its init(), naming the type.
void logFailedInit(const std::type_info& type);

// Builds a node of type T and runs its init() with the arguments; null, with a log line
// naming T, when init() fails.
template <class T, class... Args>
std::shared_ptr<T> makeNode(Args&&... args) {
    auto node = std::make_shared<T>();
    if (!node->init(std::forward<Args>(args)...)) {
        logFailedInit(typeid(T));
        return nullptr;
    }
    return node;
}

}  // namespace engine
