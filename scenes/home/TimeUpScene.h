#pragma once

#include <memory>

#include "common/ui/ScreenTable.h"
#include "engine/gfx/LayerColor.h"

namespace engine {
class Scene;
class Text;
}  // namespace engine

// The end of the day's time: a friendly full screen over whatever the child was doing,
// which stands still underneath. It takes every touch and the back key; when the session
// time no longer holds (a new day, a parent's new limit) it closes itself and the child
// goes on where they stopped. A parent reaches the parents' area from it, through the
// parental gate, to give more time today.
class TimeUpScene : public engine::LayerColor {
  public:
    // Built in code: no layout files.
    static const ScreenTable& screenTable();
    static std::shared_ptr<engine::Scene> createScene();
    static std::shared_ptr<TimeUpScene> create();
    bool init() override;

    // Every second: closes when the session time is its own no more.
    void UpdateTimingTime(float dt);

    engine::Text* getTitle() const { return title_; }

  private:
    void buildParentsButton(engine::Size visible, bool pad);

    engine::Text* title_ = nullptr;
};
