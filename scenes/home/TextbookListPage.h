#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/ui/MessageBox.h"
#include "common/ui/ScreenTable.h"
#include "engine/core/Types.h"
#include "net/HttpDownloadRes.h"
#include "net/ServiceAnswer.h"

class ServiceRequest;

namespace engine {
class Widget;
}  // namespace engine

// What the edition list and the application list have in common: a white page that asks the
// service for a list, fetches the picture of every entry, and lays the entries out once each
// picture is there or has been given up.
class TextbookListPage : public HttpDownloadRes, public MessageBox {
  public:
    // A list whose transfer failed is asked for again this often at most, this far apart.
    static constexpr int kListResendLimit = 3;
    static constexpr float kListResendPause = 2.0f;
    // A picture whose transfers all failed is fetched anew this often before its entry is
    // left out.
    static constexpr int kPictureRetryLimit = 2;

    // The file name a picture is kept under: what follows the address's last "/".
    static std::string getDownloadRes(const std::string& address);
    void LoadData(float dt);
    void UpdateTimingTime(float dt);
    virtual void LoadKeyReturnEvent(int keyCode) = 0;

    bool isLaidOut() const { return laidOut_; }

  protected:
    // `pageName` and `entryName` only word the log line of an entry left out.
    TextbookListPage(const char* pageName, const char* entryName);
    ~TextbookListPage() override;

    static bool isPhone();
    // The middle of the visible screen, which the entries are placed by.
    static engine::Vec2 screenCentre();
    // A page of up to this many entries shows them in one row across the middle of the
    // screen, larger; more take two rows.
    static constexpr int kOneRow = 3;
    // Where the index-th entry of a one-row page of `count` stands, as factors of the centre
    // of the screen: the row centred both ways.
    static void oneRowPoint(int index, int count, float& fx, float& fy);
    // The scale of the entries' pictures and cards on a page of `count` entries.
    static float entryScale(int count);
    // The prompt ("加载成功！") between the two rows, or below the one row.
    void placePrompt(int count);

    // The white page with its boxes and the screens of `table` on it (in screens_); false
    // when a screen does not load or lacks a widget it must have.
    bool initPage(const ScreenTable& table);
    // The back key, and the timer that closes prompts.
    void listenForKeysAndPrompts();
    // Shows the loading box for a list about to be asked for.
    void beginListRequest();
    // True for a list to read; any other answer has been dealt with (asked again, or the
    // fitting prompt shown).
    bool acceptListAnswer(const ServiceAnswer& answer, ServiceRequest& request,
                          const char* resendKey);
    // Waits for the pictures of `waiting_`, then lays the list out.
    void awaitPictures();
    // After the lay-out: the loading box goes and the prompt tells how the load went.
    void finishLayOut(bool nothingShown);

    // The page keeps its own kind of entry: whether one still shows `picture`, leaving
    // out those that do, and placing them all once the pictures are settled.
    virtual bool hasEntryWith(const std::string& picture) const = 0;
    virtual void leaveOutEntryWith(const std::string& picture) = 0;
    virtual void layOut() = 0;
    // Asks the service for the page's list (again, after a failure the user retries).
    virtual void requestList() = 0;

    std::vector<std::string> waiting_;
    Screens screens_;

  private:
    void retryFailedPictures();
    // The failure box's button: the list given up on is asked for again.
    void retryList();

    const char* pageName_;
    const char* entryName_;
    std::vector<std::pair<std::string, int>> pictureRetries_;
    int listResends_ = 0;
    bool listFailed_ = false;
    bool laidOut_ = false;
    bool picturesGivenUp_ = false;
};
