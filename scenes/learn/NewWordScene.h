#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/ui/MessageBox.h"
#include "common/ui/ScreenTable.h"
#include "engine/gfx/LayerColor.h"
#include "engine/ui/Widget.h"
#include "scenes/learn/SNewWordListView.h"

class SQLData;

namespace engine {
class Button;
class ListView;
class Scene;
}  // namespace engine

// The child's new-word book: one row per word (spelling, phonetic transcription, meaning and
// a delete button). Words can be deleted one by one or all at once, the whole book can be
// studied in the learning scene, which comes back to a new book scene, and the words due
// today can be reviewed in the word test, whose answers move their schedules.
class NewWordScene : public engine::LayerColor, public MessageBox {
  public:
    static const ScreenTable& screenTable();
    static std::shared_ptr<engine::Scene> createScene();
    static std::shared_ptr<NewWordScene> create();

    bool init() override;

    // (Re)fills the list from the new-word store.
    void CreateListViewData();
    // A text of more than 20 bytes cut after its first character that ends past byte 15,
    // with "..." appended; shorter texts unchanged. Characters are never split.
    static std::string setTextSize(const std::string& text);

    // --- handlers (act on Ended, after the click) ---------------------------------------
    void ReturnHomeButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void AllClearButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void StudyButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    // The word test on the words due today (at most a review run's worth).
    void ReviewButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void DeleteButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    // Closes every box, then clicks.
    void OffMessageBox(engine::Widget* sender, engine::TouchEventType type);
    // Key released; the back key does what the return button does, without the click.
    void LoadKeyReturnEvent(int keyCode);

    // --- for tests and the scene tour -----------------------------------------------------
    const std::vector<SNewWordListView>& getRows() const { return rows_; }
    engine::ListView* getListView() const { return listView_; }
    engine::Button* getReviewButton() const { return reviewButton_; }

  protected:
    void CreateKeyReturnt();

  private:
    // The hint of an empty book, shown exactly while no row is.
    void showEmptyHint();
    void leave();

    Screens screens_;
    SQLData* data_ = nullptr;
    engine::ListView* listView_ = nullptr;
    engine::Button* reviewButton_ = nullptr;
    std::vector<SNewWordListView> rows_;
};
