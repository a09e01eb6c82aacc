/*
 * Turns raw touches into Began, Moved, Ended and Canceled events for one handler, and resolves
 * sizes and positions given as fractions of the parent. A widget follows one touch at a time:
 * tracking_ and touchId_ say which, and stolen_ says that a container has taken it over. Each
 * touch step first goes up through the widget and its widget ancestors, then to the handler unless
 * it was stolen on the way. Size changes run the other way, from a parent to its child widgets
 * through applyParentSize.
 */
#include "engine/ui/Widget.h"

#include <algorithm>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/ui/Layout.h"

namespace engine {
namespace {

std::string& defaultFontFile() {
    // Created on first use, so it is ready even for code that runs during static initialization.
    static std::string font;
    return font;
}

}  // namespace

Widget::Widget() {
    setAnchorPoint({0.5f, 0.5f});
}

Widget::~Widget() {
    // The listener's callbacks capture this, so it must be unregistered before the widget is gone.
    removeListener();
}

std::shared_ptr<Widget> Widget::create() {
    return makeNode<Widget>();
}

bool Widget::init() {
    return true;
}

// --- touches ----------------------------------------------------------------------------

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) {
        return;
    }
    touchEnabled_ = enabled;
    if (enabled) {
        addListener();
    } else {
        removeListener();
    }
}

void Widget::setSwallowTouches(bool swallow) {
    if (swallow == swallowTouches_) {
        return;
    }
    swallowTouches_ = swallow;
    if (touchEnabled_) {
        // The setting is handed over at registration, so a change needs a new listener. This also
        // drops a touch being followed, as removeListener clears tracking_.
        removeListener();
        addListener();
    }
}

void Widget::addListener() {
    TouchListener listener;
    listener.swallowTouches = swallowTouches_;
    listener.onTouchBegan = [this](const Touch& t) { return handleTouchBegan(t); };
    listener.onTouchMoved = [this](const Touch& t) { handleTouchMoved(t); };
    listener.onTouchEnded = [this](const Touch& t) { handleTouchEnded(t); };
    listener.onTouchCancelled = [this](const Touch& t) { handleTouchCancelled(t); };
    listenerId_ = Director::instance().getEventDispatcher().addTouchListener(this, listener);
}

void Widget::removeListener() {
    // An id of 0 means not registered. A widget can outlive the Director at shutdown, and asking
    // for its instance then must be avoided.
    if (listenerId_ != 0 && Director::exists()) {
        Director::instance().getEventDispatcher().removeListener(listenerId_);
    }
    listenerId_ = 0;
    tracking_ = false;
    stolen_ = false;
}

void Widget::setEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    setBright(enabled);
    if (!enabled) {
        // Cleared directly rather than through setHighlighted, as the look is refreshed just below
        // in any case.
        highlighted_ = false;
    }
    onPressStateChanged();
    markDirty();
}

void Widget::setBright(bool bright) {
    if (bright == bright_) {
        return;
    }
    bright_ = bright;
    onPressStateChanged();
    markDirty();
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) {
        return;
    }
    highlighted_ = highlighted;
    onPressStateChanged();
    markDirty();
}

bool Widget::hitTest(Vec2 worldPoint) const {
    return getTouchRect().containsPoint(worldPoint);
}

// Works out the touch rectangle in world space. Missing width or height is added half on each
// side, so the middle stays put: a 40 × 100 box at x 10 with a minimum of 88 × 88 grows by 48 and
// 0, and spans x -14 to 74. A box that is already large enough is unchanged.
Rect Widget::getTouchRect() const {
    const bool whole = touchArea_.size.width <= 0 || touchArea_.size.height <= 0;
    Rect box = whole ? getWorldBoundingBox() : nodeToWorldTransform().applyToRect(touchArea_);
    const float growX = std::max(0.0f, minimumTouchSize_.width - box.size.width);
    const float growY = std::max(0.0f, minimumTouchSize_.height - box.size.height);
    return Rect(box.minX() - growX * 0.5f, box.minY() - growY * 0.5f, box.size.width + growX,
                box.size.height + growY);
}

bool Widget::isTouchable() const {
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
        // Plain nodes have no enabled state; only their visibility counts.
        if (auto* w = dynamic_cast<const Widget*>(n); w && !w->isEnabled()) {
            return false;
        }
    }
    return true;
}

bool Widget::insideClippingAncestors(Vec2 worldPoint) const {
    // Starts at the parent, since the widget's own bounds are the business of hitTest.
    for (const Node* n = getParent(); n; n = n->getParent()) {
        if (auto* layout = dynamic_cast<const Layout*>(n); layout && layout->isClippingEnabled()) {
            if (!layout->getWorldBoundingBox().containsPoint(worldPoint)) {
                return false;
            }
        }
    }
    return true;
}

void Widget::propagateTouchEvent(TouchEventType type, const Touch& touch) {
    // A container's handler may change the tree; hold every one of them for the walk.
    std::vector<std::shared_ptr<Node>> chain;
    // Starts at the widget itself, so a container also sees touches that begin on it. The list is
    // complete before the first call, so a handler that moves nodes does not alter who is told.
    for (Node* n = this; n; n = n->getParent()) {
        if (dynamic_cast<Widget*>(n)) {
            if (auto held = n->weak_from_this().lock()) {
                chain.push_back(std::move(held));
            }
        }
    }
    for (auto& node : chain) {
        static_cast<Widget*>(node.get())->interceptTouchEvent(type, this, touch);
    }
}

void Widget::dispatchTouchEvent(TouchEventType type) {
    if (!touchCallback_) {
        return;
    }
    // The handler may replace itself or remove this widget; neither may cut the call short.
    auto self = weak_from_this().lock();
    TouchCallback callback = touchCallback_;
    callback(this, type);
}

bool Widget::handleTouchBegan(const Touch& touch) {
    // A second finger is refused while one is followed.
    if (tracking_ || !touchEnabled_ || !isTouchable() || !hitTest(touch.location) ||
        !insideClippingAncestors(touch.location)) {
        return false;
    }
    // Containers and the handler may drop the last other reference to the widget; this one lasts
    // until the function returns. The other touch handlers do the same.
    auto self = weak_from_this().lock();
    tracking_ = true;
    stolen_ = false;
    touchId_ = touch.id;
    touchBeganPosition_ = touch.location;
    touchMovePosition_ = touch.location;
    setHighlighted(true);
    propagateTouchEvent(TouchEventType::Began, touch);
    dispatchTouchEvent(TouchEventType::Began);
    return true;
}

void Widget::handleTouchMoved(const Touch& touch) {
    if (!tracking_ || touch.id != touchId_) {
        return;
    }
    auto self = weak_from_this().lock();
    touchMovePosition_ = touch.location;
    if (!stolen_) {
        // Sliding off the widget drops the pressed look and sliding back restores it, while the
        // touch stays followed throughout.
        setHighlighted(hitTest(touch.location));
    }
    propagateTouchEvent(TouchEventType::Moved, touch);
    // Checked again because a container may have called cancelTouch during the walk above; the
    // handler has then already received Canceled.
    if (!stolen_) {
        dispatchTouchEvent(TouchEventType::Moved);
    }
}

void Widget::handleTouchEnded(const Touch& touch) {
    if (!tracking_ || touch.id != touchId_) {
        return;
    }
    auto self = weak_from_this().lock();
    // Cleared before anyone is told, so a container calling cancelTouch at this point has no
    // effect and the touch cannot end twice.
    tracking_ = false;
    touchEndPosition_ = touch.location;
    propagateTouchEvent(TouchEventType::Ended, touch);
    // The handler got its Canceled at the takeover, so only the flag is left to reset.
    if (stolen_) {
        stolen_ = false;
        return;
    }
    bool over = !cancelOnReleaseOutside_ || hitTest(touch.location);
    // The pressed look goes before the handler runs, which may itself change the widget's state.
    setHighlighted(false);
    if (over) {
        releaseUpEvent();
    } else {
        dispatchTouchEvent(TouchEventType::Canceled);
    }
}

void Widget::handleTouchCancelled(const Touch& touch) {
    if (!tracking_ || touch.id != touchId_) {
        return;
    }
    auto self = weak_from_this().lock();
    tracking_ = false;
    touchEndPosition_ = touch.location;
    propagateTouchEvent(TouchEventType::Canceled, touch);
    setHighlighted(false);
    if (stolen_) {
        stolen_ = false;
        return;
    }
    dispatchTouchEvent(TouchEventType::Canceled);
}

// Ends the touch for the handler but leaves tracking_ on, so later moves still pass through
// handleTouchMoved to the containers. A second call does nothing, so the handler gets one Canceled
// per takeover.
void Widget::cancelTouch() {
    if (!tracking_ || stolen_) {
        return;
    }
    stolen_ = true;
    setHighlighted(false);
    dispatchTouchEvent(TouchEventType::Canceled);
}

void Widget::releaseUpEvent() {
    dispatchTouchEvent(TouchEventType::Ended);
}

// --- layout -----------------------------------------------------------------------------

void Widget::setPositionType(PositionType type) {
    positionType_ = type;
    // Without a parent the type is only stored; onEnter resolves it later.
    if (getParent()) {
        applyParentSize(getParent()->getContentSize());
    }
}

void Widget::setPositionPercent(Vec2 percent) {
    // Stored first, because setPositionType applies it at once.
    positionPercent_ = percent;
    setPositionType(PositionType::Percent);
}

void Widget::setSizeType(SizeType type) {
    sizeType_ = type;
    if (getParent()) {
        applyParentSize(getParent()->getContentSize());
    }
}

void Widget::setSizePercent(Vec2 percent) {
    sizePercent_ = percent;
    setSizeType(SizeType::Percent);
}

// Fractions count from 0 to 1, not to 100: in a parent of 640 × 960, a size of (0.5, 0.1) gives
// 320 × 96 and a position of (0.5, 0.5) gives (320, 480). Parts of absolute type are left alone.
void Widget::applyParentSize(Size parentSize) {
    if (sizeType_ == SizeType::Percent) {
        setContentSize(Size(parentSize.width * sizePercent_.x, parentSize.height * sizePercent_.y));
    }
    if (positionType_ == PositionType::Percent) {
        setPosition(parentSize.width * positionPercent_.x, parentSize.height * positionPercent_.y);
    }
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    if (ignore == ignoreSize_) {
        return;
    }
    ignoreSize_ = ignore;
    // Calls the Node version so that customSize_ survives. A 100 × 40 picture asked to be 200 × 80
    // stays 100 × 40 while the flag is on, and becomes 200 × 80 when it is turned off.
    Node::setContentSize(ignore ? getVirtualRendererSize() : customSize_);
    onContentSizeChanged();
}

void Widget::setContentSize(Size size) {
    // Must be stored before the next line: the default getVirtualRendererSize returns it, which is
    // how a plain widget takes the requested size in either mode.
    customSize_ = size;
    Node::setContentSize(ignoreSize_ ? getVirtualRendererSize() : size);
}

void Widget::adaptToRendererSize() {
    if (ignoreSize_) {
        // Bypasses the override above, which would record the natural size as the requested one.
        Node::setContentSize(getVirtualRendererSize());
    }
}

void Widget::onContentSizeChanged() {
    Size size = getContentSize();
    for (const auto& child : getChildren()) {
        // Only direct children that are widgets are resolved; a plain node between passes nothing
        // on.
        if (auto* w = dynamic_cast<Widget*>(child.get())) {
            w->applyParentSize(size);
        }
    }
}

void Widget::onEnter() {
    // A parent of no size (a plain node) keeps what was resolved when the widget was built.
    if (Node* parent = getParent()) {
        Size size = parent->getContentSize();
        if (size.width > 0 || size.height > 0) {
            applyParentSize(size);
        }
    }
    Node::onEnter();
}

void Widget::onExit() {
    // The touch is forgotten without an event to the handler, and its later moves and end are
    // ignored because tracking_ is off.
    tracking_ = false;
    stolen_ = false;
    highlighted_ = false;
    Node::onExit();
}

// --- finding ----------------------------------------------------------------------------

Widget* Widget::findWidget(Node* root, const std::string& name) {
    if (!root) {
        return nullptr;
    }
    // A plain node with the right name does not end the search; its children and the rest of the
    // tree are still tried. Where several widgets share a name, the first in depth-first order
    // wins.
    if (root->getName() == name) {
        if (auto* w = dynamic_cast<Widget*>(root)) {
            return w;
        }
    }
    for (const auto& child : root->getChildren()) {
        if (Widget* found = findWidget(child.get(), name)) {
            return found;
        }
    }
    return nullptr;
}

Widget* Widget::requireWidget(Node* root, const std::string& name, const std::string& layoutFile) {
    Widget* found = findWidget(root, name);
    if (!found) {
        logMissing(name, layoutFile);
    }
    return found;
}

void Widget::logMissing(const std::string& name, const std::string& layoutFile) {
    log("widget %s missing in %s", name.c_str(), layoutFile.c_str());
}

void Widget::setDefaultFontFile(const std::string& fontFile) {
    defaultFontFile() = fontFile;
}

const std::string& Widget::getDefaultFontFile() {
    return defaultFontFile();
}

}  // namespace engine
