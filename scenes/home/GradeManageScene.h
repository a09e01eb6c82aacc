#pragma once

#include <memory>
#include <string>
#include <vector>

#include "net/ServiceAnswer.h"
#include "scenes/home/TextbookListPage.h"

class ServiceRequest;

namespace engine {
class Label;
class Scene;
class Widget;
}  // namespace engine

// The applications of one edition, each with its picture and a mark: this program already
// covers it, an open button when it is installed, or a download button. Pushed over the
// edition list.
class GradeManageScene : public TextbookListPage {
  public:
    static const ScreenTable& screenTable();
    // One application, in list order.
    struct SGradeList {
        std::string picture;  // file name of the picture (after the address's last "/")
        std::string name;     // identifier under which it is tested for and opened
        std::string address;  // where it is downloaded from
        std::string books;    // the book keys of the textbooks it covers
        engine::Widget* button = nullptr;
        int availability = 0;  // 1 covered here, 2 installed, 0 not installed
        // A book the service offers for download ("name" "book:<id>", with its archive's
        // "sha256" and "size"): installed into this program rather than opened beside it.
        std::string bookId;
        std::string sha256;
        long long size = 0;
        // Set when the entry's textbook is on this device: the open button makes that book
        // ("" the built-in one) the book this program teaches.
        bool switchesBook = false;
        std::string switchTo;
        engine::Label* progress = nullptr;
    };

    GradeManageScene();
    ~GradeManageScene() override;

    static std::shared_ptr<GradeManageScene> create();
    // A scene holding a new list of the edition's applications (for the tour of scenes).
    static std::shared_ptr<engine::Scene> createScene(const std::string& edition);
    bool init() override;

    void LoadHttpGradeListData(const std::string& edition);
    // The factors of the centre of the screen at which application `index` of `count`
    // stands.
    static void UnitPoint(int index, int count, float& fx, float& fy);
    // 2 when the application is installed, else 0.
    static int CheckAppInstallation(const std::string& name);
    // False when the address is refused or no opener took it.
    static bool DownloadApp(const std::string& address);
    // True when the application was brought up.
    static bool OpenApp(const std::string& name);
    void DownloadEvent(engine::Widget* sender, engine::TouchEventType type);
    void OpenAppEvent(engine::Widget* sender, engine::TouchEventType type);
    void ReturnButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void LoadKeyReturnEvent(int keyCode) override;
    void onHttpRequestGetGradeList(const ServiceAnswer& answer);
    // The book downloads under way: their progress figures, and each finished archive
    // checked, installed and opened.
    void UpdateBookDownload(float dt);

    // The tour's picture of a book download under way: once the list is laid out, the first
    // book entry shows this figure (nothing is fetched).
    void showBookProgressOnceListed(int percent) { shownProgress_ = percent; }

    // --- for the tests ----------------------------------------------------------------------
    const std::vector<SGradeList>& records() const { return records_; }

  private:
    bool hasEntryWith(const std::string& picture) const override;
    void leaveOutEntryWith(const std::string& picture) override;
    void layOut() override;
    void requestList() override { LoadHttpGradeListData(edition_); }
    void goBack();
    void startDownload(const std::string& address);
    const SGradeList* recordOf(const engine::Widget* button) const;
    void startBookDownload(SGradeList& record);
    void showProgress(SGradeList& record, int percent);
    void finishBookDownload(SGradeList& record);
    void openBook(const std::string& id);

    std::unique_ptr<ServiceRequest> gradeList_;
    std::vector<SGradeList> records_;
    std::string edition_;
    int shownProgress_ = -1;
};
