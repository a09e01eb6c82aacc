#pragma once

#include <memory>
#include <string>
#include <vector>

#include "net/ServiceAnswer.h"
#include "scenes/home/TextbookListPage.h"

class ServiceRequest;

namespace engine {
class ImageView;
class PageView;
class Scene;
class Widget;
}  // namespace engine

// The editions of the textbook series that the service offers, as picture buttons on pages
// of six with a row of page dots. Tapping one shows the applications of that edition.
class BookManageScene : public TextbookListPage {
  public:
    static const ScreenTable& screenTable();
    // One edition, in list order.
    struct SBookList {
        std::string picture;  // file name of the picture (after the address's last "/")
        std::string name;     // the edition name the service knows it by
    };

    static constexpr int kPerPage = 6;

    BookManageScene();
    ~BookManageScene() override;

    static std::shared_ptr<engine::Scene> createScene();
    static std::shared_ptr<BookManageScene> create();
    bool init() override;

    void LoadBookData();
    // The factors of the centre of the screen at which item `index` of a page of `count`
    // stands.
    static void UnitPoint(int index, int count, float& fx, float& fy);
    void CratePageViewPointImage(int pages);
    void SetPageViewPointImage(int page);
    void pageViewEvent(engine::PageView* sender, int type);
    void CheckPointSelectEvent1(engine::Widget* sender, engine::TouchEventType type);
    void CheckPointSelectEvent2(engine::Widget* sender, engine::TouchEventType type);
    void CheckPointSelectEvent3(engine::Widget* sender, engine::TouchEventType type);
    void CheckPointSelectEvent4(engine::Widget* sender, engine::TouchEventType type);
    void CheckPointSelectEvent5(engine::Widget* sender, engine::TouchEventType type);
    void CheckPointSelectEvent6(engine::Widget* sender, engine::TouchEventType type);
    void ReturnHomeButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void LoadKeyReturnEvent(int keyCode) override;
    void onHttpRequestGetBookList(const ServiceAnswer& answer);

    // --- for the tests ----------------------------------------------------------------------
    const std::vector<SBookList>& records() const { return records_; }
    int getPageCount() const { return pageCount_; }
    int getSelectedPoint() const { return selectedPoint_; }
    const std::vector<engine::ImageView*>& pointImages() const { return pointImages_; }
    engine::PageView* getPageView() const { return pageView_; }

  private:
    void selectEdition(int k);
    bool hasEntryWith(const std::string& picture) const override;
    void leaveOutEntryWith(const std::string& picture) override;
    void layOut() override;
    void requestList() override { LoadBookData(); }

    std::unique_ptr<ServiceRequest> bookList_;
    engine::PageView* pageView_ = nullptr;
    std::vector<SBookList> records_;
    std::vector<engine::ImageView*> pointImages_;
    int selectedPoint_ = -1;
    int pageCount_ = 0;
};
