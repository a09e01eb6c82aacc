#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/ui/MessageBox.h"
#include "common/ui/ScreenTable.h"
#include "engine/gfx/LayerColor.h"
#include "engine/ui/Widget.h"
#include "net/ServiceAnswer.h"
#include "scenes/PageDots.h"
#include "scenes/exam/TestPaperData.h"

class SQLData;
class ServiceRequest;

namespace engine {
class Button;
class ImageView;
class Layout;
class PageView;
class Scene;
}  // namespace engine

// The exam papers of one volume of the textbook, six to a page on a paged view with page
// dots and two tabs to switch volumes. Two editions have their lists among the resources;
// every other edition asks the service. A paper opens the paper scene over the list.
class TestPaperCheckPointScene : public engine::LayerColor, public MessageBox {
  public:
    static constexpr int kPapersPerPage = 6;
    // Pages start only at papers 0, 6, ..., 30.
    static constexpr int kMaxPages = 6;

    static std::shared_ptr<engine::Scene> createScene();
    static std::shared_ptr<TestPaperCheckPointScene> create();
    // The unit map's layout, with the widgets this list uses from it.
    static const ScreenTable& screenTable();

    bool init() override;
    // Coming back from a paper the list is asked for again, so the paper just taken shows
    // its star; the page shown stays.
    void onEnter() override;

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
    void OffMessageBoxEvent(engine::Widget* sender, engine::TouchEventType type);
    // Page turned (event 0 only).
    void pageViewEvent(engine::PageView* sender, int type);
    // Key released; the back key does what the return button does, without the click.
    void LoadKeyReturnEvent(int keyCode);

    // Shows a volume, from the list file of its edition or from the service.
    void UpdateUpDownBooK(bool up);
    // One-shot: parses the list file's text.
    void UpdateData(float dt);
    void onHttpRequestGetTestPaperList(const ServiceAnswer& answer);
    // Parses a list text and rebuilds the pages.
    void ParsingTestPaperList(const std::string& text);
    void CratePageViewPointImage(int pages);
    void SetPageViewPointImage(int page);

    // The grade name the service knows the volume by: the shown volume's grade name without
    // its "上册" / "下册" (GBK-aware, UTF-8 in and out).
    static std::string GradeName(const std::string& title, bool up);
    // Whether the edition's paper lists ship with the program.
    static bool HasLocalList(const std::string& edition);
    // The button pictures (normal, pressed) of paper index i.
    static std::string ButtonImage(int i, bool pressed);
    // The settings key of the last page shown of a volume.
    static std::string pageKey(bool up);

    // --- for tests and the scene tour -----------------------------------------------------
    const std::vector<TestPaperData>& getPapers() const { return papers_; }
    int getPageCount() const { return pageCount_; }
    int getSelectedPoint() const { return dots_.selected(); }
    const std::vector<engine::ImageView*>& getPointImages() const { return dots_.images(); }
    engine::PageView* getPageView() const { return pageView_; }
    engine::ImageView* getLoadingOverlay() const { return overlay_; }
    bool isShownUpBook() const { return shownUp_; }
    const ServiceRequest* getListRequest() const { return listRequest_.get(); }

  private:
    void CheckPointSelect(int k, engine::TouchEventType type);
    void addPaper(engine::Layout& page, int i);
    void finishLoading();
    void leave();

    SQLData* data_ = nullptr;
    Screens screens_;
    std::unique_ptr<ServiceRequest> listRequest_;
    std::vector<TestPaperData> papers_;
    std::string listText_;
    int pageCount_ = 0;
    bool shownUp_ = true;
    int entered_ = 0;
    PageDots dots_;

    engine::Button* upBookButton_ = nullptr;
    engine::Button* downBookButton_ = nullptr;
    engine::Widget* upBookSelectImage_ = nullptr;
    engine::Widget* downBookSelectImage_ = nullptr;
    engine::PageView* pageView_ = nullptr;
    engine::ImageView* overlay_ = nullptr;
};
