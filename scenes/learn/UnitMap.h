#pragma once

#include <string>
#include <vector>

#include "common/ui/ScreenTable.h"
#include "engine/ui/Widget.h"
#include "scenes/account/LoginLayer.h"
#include "scenes/learn/PageViewPoints.h"
#include "scenes/learn/UnitMapFamily.h"

class SQLData;

namespace engine {
class Button;
class ImageView;
class Layout;
class PageView;
}  // namespace engine

// The unit map: the units of one volume of the textbook, eight to a page on a paged view
// with page dots, two tabs to switch volumes, and a unit button that makes its unit current
// and opens the scene that works on it. The learning, test and game maps are all this map;
// what differs between them comes in as a UnitMapFamily.
class UnitMap : public LoginLayer {
  public:
    static const ScreenTable& screenTable();
    static constexpr int kUnitsPerPage = 8;
    static constexpr int kColumns = 4;
    // Pages start only at units 0, 8, ..., 40.
    static constexpr int kMaxPages = 6;

    explicit UnitMap(UnitMapFamily family);

    bool init() override;

    // --- handlers (act on Ended, after the click) ---------------------------------------
    void ReturnHomeButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void UpBookButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void DownBookButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void CheckPointSelectEvent1(engine::Widget* sender, engine::TouchEventType type);
    void CheckPointSelectEvent2(engine::Widget* sender, engine::TouchEventType type);
    void CheckPointSelectEvent3(engine::Widget* sender, engine::TouchEventType type);
    void CheckPointSelectEvent4(engine::Widget* sender, engine::TouchEventType type);
    void CheckPointSelectEvent5(engine::Widget* sender, engine::TouchEventType type);
    void CheckPointSelectEvent6(engine::Widget* sender, engine::TouchEventType type);
    void CheckPointSelectEvent7(engine::Widget* sender, engine::TouchEventType type);
    void CheckPointSelectEvent8(engine::Widget* sender, engine::TouchEventType type);
    void offMessageBoxButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    // Page turned (event 0 only).
    void pageViewEvent(engine::PageView* sender, int type);
    // Key released; the back key does what the return button does, without the click.
    void LoadKeyReturnEvent(int keyCode);

    // --- timers -------------------------------------------------------------------------
    void UpdateData(float dt);
    void UpdateTimingTime(float dt);

    // --- building the map -----------------------------------------------------------------
    void UpdateUpDownBooK(bool up);
    void CratePageViewPointImage(int pages);
    void SetPageViewPointImage(int page);
    // Position factors of unit i's button, unit label and word count; a pair (fx, fy) is
    // the point (fx * cx, fy * cy) of the page, c the page's centre.
    void UnitPoint(int i, float& fx, float& fy) const;
    void UnitNumPoint(int i, float& fx, float& fy) const;
    void WordNumPoint(int i, float& fx, float& fy) const;

    // The settings key of the last page shown of a volume.
    std::string pageKey(bool up) const;
    // "UNIT:01" ... "UNIT:09", then "UNIT:10" and on, for the 0-based unit index.
    static std::string unitLabelText(int unitIndex);

    // --- for tests and the scene tour -----------------------------------------------------
    const UnitMapFamily& family() const { return family_; }
    bool isShownUpBook() const { return shownUp_; }
    int getUnitCount() const { return unitCount_; }
    int getPageCount() const { return pageCount_; }
    int getSelectedPoint() const { return points_.selected(); }
    const std::vector<engine::ImageView*>& getPointImages() const { return points_.images(); }
    engine::PageView* getPageView() const { return pageView_; }
    engine::ImageView* getLoadingOverlay() const { return overlay_; }

  protected:
    // The back key's listener on this layer.
    void CreateKeyReturnt();

  private:
    void CheckPointSelect(int k, engine::TouchEventType type);
    void switchVolume(bool up);
    void addUnit(engine::Layout& page, int unitIndex);
    void addStars(engine::Button& card, int unitIndex, bool pad);
    void leave();

    UnitMapFamily family_;
    SQLData* data_ = nullptr;
    bool shownUp_ = true;
    int unitCount_ = 0;
    int pageCount_ = 0;
    PageViewPoints points_;

    Screens screens_;
    engine::Button* returnButton_ = nullptr;
    engine::Button* upBookButton_ = nullptr;
    engine::Button* downBookButton_ = nullptr;
    engine::Widget* upBookSelectImage_ = nullptr;
    engine::Widget* downBookSelectImage_ = nullptr;
    engine::PageView* pageView_ = nullptr;
    engine::ImageView* overlay_ = nullptr;
};
