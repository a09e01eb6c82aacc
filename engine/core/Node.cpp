/*
 * Implements the scene tree: ownership of children, geometry, entering and leaving the running
 * tree, and drawing. Parents own their children through shared pointers, while a child points back
 * with a bare pointer that has to be cleared whenever the two part. Timers, actions and listeners
 * live in the director's services under the node's address, so the node pauses and resumes them as
 * it leaves and enters, and removes them when it dies. Changes of what is seen go through
 * markDirty(), which asks the director for a new frame.
 */
#include "engine/core/Node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"

namespace engine {

Node::Node() = default;

Node::~Node() {
    // A node may outlive the director at process exit, when there is nothing left to unregister
    // from. Otherwise all three must forget this address before it becomes invalid.
    if (Director::exists()) {
        Director& director = Director::instance();
        director.getScheduler().unscheduleAll(this);
        director.getActionManager().removeAllActions(this);
        director.getEventDispatcher().removeListenersFor(this);
    }
    for (auto& child : children_) {
        // Others may still hold the child, whose pointer to this node would dangle.
        child->parent_ = nullptr;
    }
}

std::shared_ptr<Node> Node::create() {
    return makeNode<Node>();
}

void Node::markDirty() {
    // The check also keeps a change to a node from creating the director.
    if (Director::exists()) {
        Director::instance().setNeedsRedraw();
    }
}

// --- tree -------------------------------------------------------------------------------

void Node::insertChild(std::shared_ptr<Node> child, int localZOrder) {
    if (!child || child.get() == this) {
        return;
    }
    // A node has one parent at most, so adding it elsewhere moves it: it leaves the old tree, with
    // onExit() if it was running, before it enters the new one. The shared pointer passed in keeps
    // it alive in between.
    if (child->parent_) {
        child->removeFromParent();
    }
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    // Breaks ties between siblings of equal z-order: the one added later is drawn later, and so
    // lies on top.
    child->arrival_ = nextArrival_++;
    children_.push_back(child);
    sortDirty_ = true;
    markDirty();
    // Comes last, so that onEnter() already finds the child linked to its parent and in the list.
    if (running_) {
        child->onEnter();
    }
}

void Node::addChild(std::shared_ptr<Node> child) {
    // Keeps the z-order the child already has; a null child is turned away by insertChild().
    int z = child ? child->localZOrder_ : 0;
    insertChild(std::move(child), z);
}

void Node::addChild(std::shared_ptr<Node> child, int localZOrder) {
    insertChild(std::move(child), localZOrder);
}

void Node::addChild(std::shared_ptr<Node> child, int localZOrder, int tag) {
    if (child) {
        child->tag_ = tag;
    }
    insertChild(std::move(child), localZOrder);
}

void Node::addChild(std::shared_ptr<Node> child, int localZOrder, const std::string& name) {
    if (child) {
        child->name_ = name;
    }
    insertChild(std::move(child), localZOrder);
}

void Node::removeFromParent() {
    if (parent_) {
        parent_->removeChild(this);
    }
}

void Node::removeChild(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) {
        return;
    }
    // Keep the child alive until it has left the tree.
    std::shared_ptr<Node> keep = *it;
    // Runs while the parent pointer is still set, so an onExit() override can still reach its
    // parent.
    if (keep->running_) {
        keep->onExit();
    }
    keep->parent_ = nullptr;
    children_.erase(it);
    sortDirty_ = true;
    markDirty();
}

void Node::removeAllChildren() {
    std::vector<std::shared_ptr<Node>> old;
    // The list is emptied first, so onExit() handlers see no children here, and a child that one
    // of them adds is kept instead of being swept away with the old ones.
    old.swap(children_);
    for (auto& child : old) {
        if (child->running_) {
            child->onExit();
        }
        child->parent_ = nullptr;
    }
    // The sorted list holds shared pointers too and would keep the removed children alive.
    sorted_.clear();
    sortDirty_ = false;
    markDirty();
}

Node* Node::getChildByTag(int tag) const {
    for (const auto& child : children_) {
        if (child->tag_ == tag) {
            return child.get();
        }
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (const auto& child : children_) {
        if (child->name_ == name) {
            return child.get();
        }
    }
    return nullptr;
}

// Searches depth first, starting with this node itself, and takes children in the order they were
// added, not by z-order. getChildByName() looks at direct children only.
Node* Node::findByName(const std::string& name) {
    if (name_ == name) {
        return this;
    }
    for (const auto& child : children_) {
        if (Node* found = child->findByName(name)) {
            return found;
        }
    }
    return nullptr;
}

const std::vector<std::shared_ptr<Node>>& Node::sortedChildren() {
    // Comparing the sizes also catches a child added during removeAllChildren(), which clears the
    // flag at its end.
    if (sortDirty_ || sorted_.size() != children_.size()) {
        sorted_ = children_;
        // Arrivals are unique among siblings, so a plain sort is stable here, and unlike
        // stable_sort it needs no buffer: removing a child mid-round allocates nothing.
        std::sort(sorted_.begin(), sorted_.end(), [](const auto& a, const auto& b) {
            if (a->localZOrder_ != b->localZOrder_) {
                return a->localZOrder_ < b->localZOrder_;
            }
            return a->arrival_ < b->arrival_;
        });
        sortDirty_ = false;
    }
    return sorted_;
}

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_) {
        return;
    }
    localZOrder_ = z;
    if (parent_) {
        // Only the parent's order goes stale; this node's own children keep theirs.
        parent_->sortDirty_ = true;
    }
    markDirty();
}

// --- geometry ---------------------------------------------------------------------------

void Node::setVisible(bool visible) {
    if (visible != visible_) {
        visible_ = visible;
        markDirty();
    }
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->visible_) {
            return false;
        }
    }
    return true;
}

void Node::setPosition(Vec2 position) {
    if (!(position == position_)) {
        position_ = position;
        markDirty();
    }
}

void Node::setAnchorPoint(Vec2 anchor) {
    anchor_ = anchor;
    markDirty();
}

void Node::setContentSize(Size size) {
    // The callback runs once the new size is stored, and setting the same size again from inside
    // it stops here, without another round.
    if (!(size == contentSize_)) {
        contentSize_ = size;
        markDirty();
        onContentSizeChanged();
    }
}

void Node::setScale(float s) {
    setScale(s, s);
}

void Node::setScale(float sx, float sy) {
    if (sx != scaleX_ || sy != scaleY_) {
        scaleX_ = sx;
        scaleY_ = sy;
        markDirty();
    }
}

void Node::setScaleX(float sx) {
    setScale(sx, scaleY_);
}

void Node::setScaleY(float sy) {
    setScale(scaleX_, sy);
}

void Node::setRotation(float degrees) {
    if (degrees != rotation_) {
        rotation_ = degrees;
        markDirty();
    }
}

void Node::setFlippedX(bool flip) {
    if (flip != flipX_) {
        flipX_ = flip;
        markDirty();
    }
}

void Node::setFlippedY(bool flip) {
    if (flip != flipY_) {
        flipY_ = flip;
        markDirty();
    }
}

void Node::setOpacity(std::uint8_t opacity) {
    if (opacity != opacity_) {
        opacity_ = opacity;
        markDirty();
    }
}

void Node::setColor(Color3B color) {
    if (!(color == color_)) {
        color_ = color;
        markDirty();
    }
}

AffineTransform Node::nodeToParentTransform() const {
    // Translate to the position, rotate (clockwise), scale, then move the anchor to the
    // origin.
    float radians = -rotation_ * std::numbers::pi_v<float> / 180.0f;
    // The angle was negated, so positive degrees turn clockwise with y up: at 90 the cosine is 0
    // and the sine -1, and a local step of (1, 0) becomes (0, -1).
    float cs = std::cos(radians);
    float sn = std::sin(radians);
    Vec2 anchorPx(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
    AffineTransform t;
    t.a = cs * scaleX_;
    t.b = sn * scaleX_;
    t.c = -sn * scaleY_;
    t.d = cs * scaleY_;
    // Chosen so that the anchor lands exactly on the position. A 100 by 50 node with anchor (0.5,
    // 0.5), scale 2 and position (200, 100) has its anchor at (50, 25), so tx = 200 - 2 * 50 = 100
    // and ty = 100 - 2 * 25 = 50.
    t.tx = position_.x - (t.a * anchorPx.x + t.c * anchorPx.y);
    t.ty = position_.y - (t.b * anchorPx.x + t.d * anchorPx.y);
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) {
        // The right-hand transform applies first, so each ancestor goes on the left. Two
        // unrotated, unscaled nodes with zero anchors at x 10 and, inside it, x 5 give 15.
        t = p->nodeToParentTransform() * t;
    }
    return t;
}

AffineTransform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
    return worldToNodeTransform().apply(world);
}

Vec2 Node::convertToWorldSpace(Vec2 local) const {
    return nodeToWorldTransform().apply(local);
}

// In the parent's coordinates, and from this node's own content size; children that reach beyond
// it do not count.
Rect Node::getBoundingBox() const {
    return nodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Rect Node::getWorldBoundingBox() const {
    return nodeToWorldTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- lifecycle --------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are walked, so a child added by a handler enters at once through
    // insertChild().
    running_ = true;
    resume();
    // A child's onEnter may add or remove siblings; walk a copy.
    auto children = children_;
    for (auto& child : children) {
        // Skips children that a sibling's handler has removed, and those that have entered
        // already, which would otherwise enter twice.
        if (child->parent_ == this && !child->running_) {
            child->onEnter();
        }
    }
}

void Node::onEnterTransitionDidFinish() {
    auto children = children_;
    for (auto& child : children) {
        if (child->parent_ == this && child->running_) {
            child->onEnterTransitionDidFinish();
        }
    }
}

// The reverse of onEnter(): children leave first, while this node still counts as running.
void Node::onExit() {
    auto children = children_;
    for (auto& child : children) {
        if (child->running_) {
            child->onExit();
        }
    }
    pause();
    running_ = false;
}

// --- timers -----------------------------------------------------------------------------

void Node::schedule(TimerCallback callback, float interval, const std::string& key) {
    // The last argument tells the scheduler that the node is outside the running tree; resume() in
    // onEnter() then wakes its timers. runAction() does the same for actions.
    Director::instance().getScheduler().schedule(this, key, std::move(callback), interval,
                                                 Scheduler::kRepeatForever, -1, !running_);
}

void Node::scheduleOnce(TimerCallback callback, float delay, const std::string& key) {
    // No repeats, with the delay serving as interval too.
    Director::instance().getScheduler().schedule(this, key, std::move(callback), delay, 0, delay,
                                                 !running_);
}

void Node::unschedule(const std::string& key) {
    Director::instance().getScheduler().unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
    return Director::instance().getScheduler().isScheduled(this, key);
}

void Node::unscheduleAllCallbacks() {
    Director::instance().getScheduler().unscheduleAll(this);
}

void Node::scheduleUpdate() {
    // The fixed key is what unscheduleUpdate() looks for, so other timers must not use it. The
    // bare this is covered by the destructor, which unschedules everything.
    schedule([this](float dt) { update(dt); }, 0, "__update");
}

void Node::unscheduleUpdate() {
    unschedule("__update");
}

// Acts on this node alone; onExit() reaches the children because each pauses itself.
void Node::pause() {
    Director& director = Director::instance();
    director.getScheduler().pauseTarget(this);
    director.getActionManager().pauseTarget(this);
    director.getEventDispatcher().pauseTarget(this);
}

void Node::resume() {
    Director& director = Director::instance();
    director.getScheduler().resumeTarget(this);
    director.getActionManager().resumeTarget(this);
    director.getEventDispatcher().resumeTarget(this);
}

// --- actions ----------------------------------------------------------------------------

Action* Node::runAction(std::shared_ptr<Action> action) {
    markDirty();
    return Director::instance().getActionManager().addAction(std::move(action), this, !running_);
}

void Node::stopAllActions() {
    Director::instance().getActionManager().removeAllActions(this);
}

void Node::stopAction(Action* action) {
    Director::instance().getActionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    Director::instance().getActionManager().removeActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return Director::instance().getActionManager().runningActionCount(const_cast<Node*>(this));
}

// --- drawing ----------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToDesign, float parentOpacity) {
    // Hides the whole subtree, not just this node.
    if (!visible_) {
        return;
    }
    AffineTransform toDesign = parentToDesign * nodeToParentTransform();
    // Opacity multiplies down the tree: 51 of 255 is 0.2, and under a parent at 0.5 it gives 0.1.
    float opacity = parentOpacity * (static_cast<float>(opacity_) / 255.0f);
    // Drawing never changes the tree, so the sorted list can be walked in place.
    const auto& order = sortedChildren();
    std::size_t i = 0;
    for (; i < order.size() && order[i]->localZOrder_ < 0; ++i) {
        order[i]->visit(renderer, toDesign, opacity);
    }
    // Between the two loops, so children of negative z-order lie behind this node and the rest in
    // front. The touch order in the event dispatcher relies on the same split.
    draw(renderer, toDesign, opacity);
    for (; i < order.size(); ++i) {
        order[i]->visit(renderer, toDesign, opacity);
    }
}

void logFailedInit(const std::type_info& type) {
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // Falls back to the raw type name when demangling fails. The readable name is allocated with
    // malloc, hence the free below, which accepts null.
    log("%s: init failed, no node made", status == 0 && readable ? readable : type.name());
    std::free(readable);
}

}  // namespace engine
