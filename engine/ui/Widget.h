#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Events.h"
#include "engine/core/Node.h"

namespace engine {

// The values are part of the contract with handlers that compare them as integers.
enum class TouchEventType { Began = 0, Moved = 1, Ended = 2, Canceled = 3 };

// A node that takes touches. A touch-enabled widget claims a touch that begins inside its
// world bounding box while it and every ancestor are visible and enabled (and the point is
// inside every clipping ancestor), and then sees that touch's moves and its end. A touch
// that is let go outside the widget ends as Canceled, as a real button does. Scrolling
// containers (list and page views) see the touches of the widgets inside them and may take
// a drag over, which cancels the inner widget's touch.
class Widget : public Node {
  public:
    using TouchCallback = std::function<void(Widget* sender, TouchEventType type)>;
    enum class PositionType { Absolute, Percent };
    enum class SizeType { Absolute, Percent };
    // How far (design units) a finger moves before a scrolling container takes it over.
    static constexpr float kDragThreshold = 16;

    Widget();
    ~Widget() override;

    static std::shared_ptr<Widget> create();
    bool init() override;

    // --- touches --------------------------------------------------------------------
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // On by default: a claimed touch goes no further back.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallowTouches_; }
    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }
    // Off for widgets that follow the finger in a way that leaves it outside them: their
    // touch then always ends as Ended.
    void setCancelOnReleaseOutside(bool cancel) { cancelOnReleaseOutside_ = cancel; }
    bool isCancelOnReleaseOutside() const { return cancelOnReleaseOutside_; }

    Vec2 getTouchBeganPosition() const { return touchBeganPosition_; }
    Vec2 getTouchMovePosition() const { return touchMovePosition_; }
    Vec2 getTouchEndPosition() const { return touchEndPosition_; }

    // A disabled widget takes no touches and neither do the widgets inside it.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Bright is the normal look; not bright is the disabled look.
    void setBright(bool bright);
    bool isBright() const { return bright_; }
    // The pressed look, on while a claimed touch is over the widget.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }

    // Whether the point (design space) is inside the widget's touch rectangle.
    virtual bool hitTest(Vec2 worldPoint) const;
    // A widget drawn smaller than a finger still takes touches in a box of at least this
    // size (design units) around its middle; 0 × 0 (the default): only where it is drawn.
    void setMinimumTouchSize(Size size) { minimumTouchSize_ = size; }
    Size getMinimumTouchSize() const { return minimumTouchSize_; }
    // The part of its own box (its content units, origin bottom-left) that takes touches,
    // for a picture with clear margins that would otherwise reach over a neighbour;
    // an empty rectangle (the default): the whole box.
    void setTouchArea(Rect area) { touchArea_ = area; }
    Rect getTouchArea() const { return touchArea_; }
    // Where a touch hits it: the touch area in the world (the bounding box unless one is
    // set), grown to the minimum touch size.
    Rect getTouchRect() const;
    // Enabled and visible, itself and through every ancestor.
    bool isTouchable() const;
    // True while the widget follows a touch that a container took over.
    bool isTouchStolen() const { return tracking_ && stolen_; }

    // A scrolling container calls this on an inner widget when it takes a drag over: the
    // widget's touch ends now as Canceled and its later moves only reach the containers.
    void cancelTouch();

    // --- layout ---------------------------------------------------------------------
    // Positions and sizes may be fractions of the parent's size, so one layout serves any
    // design size; they are resolved when the widget enters the tree and when its parent
    // widget changes size.
    void setPositionType(PositionType type);
    PositionType getPositionType() const { return positionType_; }
    void setPositionPercent(Vec2 percent);
    Vec2 getPositionPercent() const { return positionPercent_; }
    void setSizeType(SizeType type);
    SizeType getSizeType() const { return sizeType_; }
    void setSizePercent(Vec2 percent);
    Vec2 getSizePercent() const { return sizePercent_; }
    // Applies the percent position and size against a parent of the given size.
    void applyParentSize(Size parentSize);

    // true: the widget is as large as what it shows (picture or text) and a set content
    // size is only remembered; false: what it shows is stretched to the content size.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }
    void setContentSize(Size size) override;
    // The size last asked for through setContentSize.
    Size getCustomSize() const { return customSize_; }
    // The natural size of what the widget shows.
    virtual Size getVirtualRendererSize() const { return customSize_; }

    void onEnter() override;
    void onExit() override;

    // --- finding --------------------------------------------------------------------
    // Depth-first by name in the subtree of root (root included); null when absent.
    static Widget* findWidget(Node* root, const std::string& name);
    // As findWidget, and a missing widget is logged as "widget NAME missing in LAYOUT".
    static Widget* requireWidget(Node* root, const std::string& name,
                                 const std::string& layoutFile);
    template <class T>
    static T* findWidgetAs(Node* root, const std::string& name) {
        return dynamic_cast<T*>(findWidget(root, name));
    }
    // A widget of another type than T counts as missing.
    template <class T>
    static T* requireWidgetAs(Node* root, const std::string& name, const std::string& layoutFile) {
        T* found = dynamic_cast<T*>(findWidget(root, name));
        if (!found) {
            logMissing(name, layoutFile);
        }
        return found;
    }

    // The TrueType font of texts that name none ("" shows no text and logs once per text).
    static void setDefaultFontFile(const std::string& fontFile);
    static const std::string& getDefaultFontFile();

    // Containers see the touches of the widgets inside them (sender) and their own
    // (sender == this), before the sender's handler runs.
    virtual void interceptTouchEvent(TouchEventType /*type*/, Widget* /*sender*/,
                                     const Touch& /*touch*/) {}

  protected:
    virtual bool handleTouchBegan(const Touch& touch);
    virtual void handleTouchMoved(const Touch& touch);
    virtual void handleTouchEnded(const Touch& touch);
    virtual void handleTouchCancelled(const Touch& touch);
    // A touch let go over the widget: check boxes toggle, edit boxes take the focus. The
    // default sends Ended.
    virtual void releaseUpEvent();
    void dispatchTouchEvent(TouchEventType type);

    // Normal, pressed or disabled look changed.
    virtual void onPressStateChanged() {}
    // Children that are widgets follow the new size.
    void onContentSizeChanged() override;
    // Sets the content size from what the widget shows when it adapts to it.
    void adaptToRendererSize();

    static void logMissing(const std::string& name, const std::string& layoutFile);

  private:
    void addListener();
    void removeListener();
    void propagateTouchEvent(TouchEventType type, const Touch& touch);
    bool insideClippingAncestors(Vec2 worldPoint) const;

    TouchCallback touchCallback_;
    unsigned listenerId_ = 0;
    bool touchEnabled_ = false;
    bool swallowTouches_ = true;
    bool cancelOnReleaseOutside_ = true;
    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;

    Size minimumTouchSize_;
    Rect touchArea_;

    bool tracking_ = false;
    bool stolen_ = false;
    int touchId_ = 0;
    Vec2 touchBeganPosition_;
    Vec2 touchMovePosition_;
    Vec2 touchEndPosition_;

    PositionType positionType_ = PositionType::Absolute;
    Vec2 positionPercent_;
    SizeType sizeType_ = SizeType::Absolute;
    Vec2 sizePercent_;

  protected:
    bool ignoreSize_ = false;
    Size customSize_;
};

}  // namespace engine
