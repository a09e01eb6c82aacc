#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "common/ui/MessageBox.h"
#include "common/ui/ScreenTable.h"
#include "engine/core/Types.h"
#include "engine/gfx/TextStyle.h"
#include "engine/ui/Widget.h"
#include "net/HttpDownloadRes.h"
#include "net/ServiceAnswer.h"
#include "scenes/exam/RestDownloadButton.h"
#include "scenes/exam/SButtonSelectReturn.h"
#include "scenes/exam/SConnectTilte.h"
#include "scenes/exam/SSelectTilteOption.h"
#include "scenes/exam/TestPaperJsonData.h"

class SQLData;
class ServiceRequest;

namespace engine {
class Button;
class ImageView;
class Layout;
class PageView;
class Scene;
class Sprite;
class Text;
struct Touch;
}  // namespace engine

// One exam paper, one question a page, against a 45-minute countdown: the child answers by
// tapping options or dragging words onto slots, submits (or the time runs out), sees the
// score, the time used and a grid of right and wrong questions, reviews the pages, takes the
// paper again or shares a passing result. Pushed over the paper list; it pops itself.
class NewTestPaperScene : public HttpDownloadRes, public MessageBox {
  public:
    static constexpr int kMinutes = 45;
    static constexpr int kGridCells = 20;
    static constexpr int kPassAbove = 59;
    static constexpr float kAdvanceDelay = 1.5f;

    static std::shared_ptr<NewTestPaperScene> create();
    static const ScreenTable& screenTable();
    // A new scene holding a new paper scene that has loaded the paper.
    static std::shared_ptr<engine::Scene> createScene(const std::string& name, int id);
    // The paper scene on a scene, or null.
    static NewTestPaperScene* fromScene(engine::Scene& scene);

    bool init() override;

    // Shows the name and reads the paper "<id>.json": through the search folders, or, when
    // it is not there, from the service through the downloader.
    void Load(const std::string& name, int id);
    // Reads a paper's text into the questions, queuing its pictures.
    void ParsingJson(const std::string& text);
    static void ParsingTitle(const std::string& title, std::string& body, std::string& instruction);
    static std::string ParsingTitleLeft(const std::string& body, bool& marked);
    std::string ParsingImageName(const std::string& text);

    // --- timers ---------------------------------------------------------------------------
    // Every second until the paper's pictures have settled; then builds the pages.
    void LoadData(float dt);
    void UpdateTimingTime(float dt);
    void AutomaticJumpPageView(float dt);
    void ButtonSelectReturnTime(float dt);
    void CheckRetDownloadData(float dt);

    // --- the paper ------------------------------------------------------------------------
    void ShowTestTiming(int hours, int minutes, int seconds);
    void SetWormPos(int page, int pages);
    void CreateneWorm();
    void TestResults();
    // Every question that asks for one word tells the study hub how it was answered.
    void reportWordAnswers();
    void ShowTestScore(int score);
    void CloseTestScore();
    void RetTest();
    void ClearData();

    // --- the question pages -----------------------------------------------------------------
    void CreateSelectTilite(TestPaperJsonData question);
    void CreateReadingTilite(TestPaperJsonData question);
    void CreateConnectTilite(TestPaperJsonData question);
    void CreateSortTitle(TestPaperJsonData question);
    void AddButtonSelectReturnData(engine::Button* button);
    void AddButtonSelectReturnMoveData(const SButtonSelectReturn& entry);
    void ButtonSelectReturnPos(engine::Button* button);
    void SetImageZoom(engine::Node* node);
    void AddEventListener(engine::Text* label);

    // --- handlers -------------------------------------------------------------------------
    void pageViewEvent(engine::PageView* sender, int type);
    void ReturnButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void RetTestButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void ShowTestResults(engine::Widget* sender, engine::TouchEventType type);
    void okMessageBoxButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void offMessageBoxButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void LookResults(engine::Widget* sender, engine::TouchEventType type);
    void LookErrorButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void GoErrorTilte(engine::Widget* sender, engine::TouchEventType type);
    void SelectButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void LineButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void RetDownloadButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void offZoomReadingJcButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void LoadKeyReturnEvent(int keyCode);
    bool onTouchBegan(const engine::Touch& touch);
    void onTouchMoved(const engine::Touch& touch);
    void onTouchEnded(const engine::Touch& touch);
    void onHttpRequestOpenTest(const ServiceAnswer& answer);

    // --- the result panel's share figure and the reading zoom panel --------------------------
    void CreateShareButton(engine::Widget* panel);
    void CreateZoomReading();
    void ShowZoomReading(const std::string& text);
    void CloseZoomReading();
    void CreateZoomReadingJc();
    void ShowZoonReadingJc();
    void CloseZoomReadingJc();

    // "HH:MM:SS" of the time used after `minutesLeft`:`secondsLeft` of the 45 minutes.
    static std::string TimeUsedText(int minutesLeft, int secondsLeft);
    // The score of `right` of `total` questions, truncated; 0 without questions.
    static int Score(int right, int total);

    // --- for tests and the scene tour -----------------------------------------------------
    const std::vector<TestPaperJsonData>& getQuestions() const { return questions_; }
    const std::vector<std::string>& getAwaitedFiles() const { return awaited_; }
    const std::vector<SSelectTilteOption>& getSelectRecords() const { return selects_; }
    const std::vector<std::unique_ptr<SConnectTilte>>& getConnectRecords() const {
        return connects_;
    }
    const std::vector<SButtonSelectReturn>& getReturningWords() const { return returning_; }
    const std::vector<RestDownloadButton>& getRetryRecords() const { return retries_; }
    bool isAnswering() const { return answering_; }
    int getScore() const { return score_; }
    int pageCount() const;
    engine::PageView* getPageView() const { return pageView_; }
    engine::Sprite* getWorm() const { return worm_; }
    engine::Sprite* getShareFigure() const { return shareFigure_; }
    engine::Widget* getResultPanel() const { return results_; }
    const std::array<engine::Node*, 3 * 10>& getDigits() const { return digits_; }
    // Chooses item `item` (1-based) of the choice record `record`, as a tap does.
    void chooseForTest(std::size_t record, int item);
    // Drops word button `word` of slot record `record` on its slot `slot` (1-based), as a
    // drag does; slot 0 lets it go off every slot.
    void dropForTest(std::size_t record, int word, int slot);

  private:
    void buildPages();
    void showAnswering(bool visible);
    engine::Layout* addPage();
    engine::Vec2 at(float a, float b) const;
    bool pad() const;
    engine::Size instructionBox() const;
    bool pictureAvailable(const std::string& file);
    // The picture as a tappable button (or its placeholder with a retry button).
    engine::Button* pictureButton(engine::Layout& page, const std::string& file, engine::Vec2 pos,
                                  int z, const char* placeholder);
    engine::ImageView* pictureView(engine::Layout& page, const std::string& file, engine::Vec2 pos,
                                   int z, const char* placeholder);
    void addRetryButton(engine::Layout& page, engine::Vec2 pos, int z, RestDownloadButton record);
    void addChoiceOptions(engine::Layout& page, SSelectTilteOption& record, bool reading);
    engine::Text* addLabel(engine::Node& parent, const std::string& text, float size,
                           engine::Size box, engine::TextHAlignment align, engine::Vec2 pos, int z);
    void addSlotTitle(engine::Layout& page, const TestPaperJsonData& q);
    std::array<std::string, TestPaperJsonData::kItems> shuffledWords(const SConnectTilte& r) const;
    engine::Button* addWordButton(engine::Layout& page, SConnectTilte& record, int k,
                                  const std::string& word, const char* image, engine::Size box,
                                  float size, engine::TextHAlignment align, engine::Vec2 pos);
    engine::ImageView* addMark(engine::Layout& page, int number);
    // The hidden label that shows slot k's expected word after scoring.
    void addAnswerLabel(engine::Layout& page, SConnectTilte& record, int k, float size,
                        engine::Size box, engine::Vec2 pos);
    void loadPicture(RestDownloadButton& record);
    // The scene's own listener (share figure, zoom panel), registered once.
    void addTouchListener();
    void markChoice(SSelectTilteOption& record, int item, bool chosen);
    void dropWord(SConnectTilte& record, engine::Button* button, engine::Vec2 touch);
    void scheduleAdvance();
    void stars(engine::Vec2 worldPoint);
    void openReview();
    // What the back key does first: closes the topmost box, the reading hint or the zoom
    // panel; false when none was open.
    bool CloseTopmostPanel();
    void leave();
    void paperArrived();
    SSelectTilteOption* choiceOf(engine::Widget* button, int& item);
    SConnectTilte* slotRecordOf(engine::Widget* button);

    SQLData* data_ = nullptr;
    Screens screens_;
    std::unique_ptr<ServiceRequest> saveRequest_;
    std::string name_;
    int id_ = 0;
    std::string fileName_;
    bool awaitingPaper_ = false;
    std::vector<TestPaperJsonData> questions_;
    std::vector<std::string> awaited_;
    std::vector<SSelectTilteOption> selects_;
    std::vector<std::unique_ptr<SConnectTilte>> connects_;
    std::vector<SButtonSelectReturn> homes_;
    std::vector<SButtonSelectReturn> returning_;
    std::vector<RestDownloadButton> retries_;
    std::vector<engine::Text*> zoomLabels_;
    bool answering_ = false;
    bool autoAdvance_ = false;
    int hours_ = 0;
    int minutes_ = 0;
    int seconds_ = 0;
    int lastPage_ = 0;
    int firstReading_ = -1;
    int score_ = 0;
    // Milliseconds of the scene's own clock, advanced by its timers (the returning words are
    // timed on it, so they follow the stage's virtual clock in tests).
    long long clockMs_ = 0;
    bool touchListener_ = false;

    engine::Widget* layout_ = nullptr;
    engine::Text* nameText_ = nullptr;
    engine::Text* timeText_ = nullptr;
    engine::Text* titleNum_ = nullptr;
    engine::Text* allTime_ = nullptr;
    engine::PageView* pageView_ = nullptr;
    engine::Widget* results_ = nullptr;
    engine::Button* submitButton_ = nullptr;
    engine::Button* lookButton_ = nullptr;
    std::vector<engine::Widget*> answeringWidgets_;
    std::array<engine::Button*, kGridCells> cells_{};
    std::array<engine::ImageView*, kGridCells> cellMarks_{};
    std::array<engine::Node*, 3 * 10> digits_{};
    engine::Node* points_ = nullptr;
    engine::Node* pointsLine_ = nullptr;
    engine::Sprite* worm_ = nullptr;
    engine::Sprite* shareFigure_ = nullptr;
    engine::Node* zoomCover_ = nullptr;
    engine::Node* zoomPanel_ = nullptr;
    engine::Text* zoomText_ = nullptr;
    engine::Button* zoomHint_ = nullptr;
};
