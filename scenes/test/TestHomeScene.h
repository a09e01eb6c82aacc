#pragma once

#include <memory>

#include "common/ui/MessageBox.h"
#include "common/ui/ScreenTable.h"
#include "engine/gfx/LayerColor.h"
#include "engine/ui/Widget.h"

class SQLData;

namespace engine {
class Scene;
}  // namespace engine

// The entry to the tests: a word test of one unit and a listening test of one unit, each
// through its own unit map, and a word test of the new-word book.
class TestHomeScene : public engine::LayerColor, public MessageBox {
  public:
    static const ScreenTable& screenTable();
    static std::shared_ptr<engine::Scene> createScene();
    static std::shared_ptr<TestHomeScene> create();

    bool init() override;

    // --- touch handlers (act on Ended, after the click) -----------------------------------
    void ReturnHomeButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void UnitTestButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void NewWordTestButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void HearingTestButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void OffMessageBox(engine::Widget* sender, engine::TouchEventType type);
    // The back key (released) leads home, without the click.
    void LoadKeyReturnEvent(int keyCode);

  private:
    void CreateKeyReturnt();
    void goHome();

    SQLData* data_ = nullptr;
    Screens screens_;
};
