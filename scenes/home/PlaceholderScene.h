#pragma once

#include <functional>
#include <memory>
#include <string>

#include "common/ui/ScreenTable.h"
#include "engine/gfx/LayerColor.h"

namespace engine {
class Scene;
class Widget;
}  // namespace engine

// Stands in for a screen that is not there yet: its title, the mascot and a back button.
// Back (the button or the device key) pops the scene when it was pushed over another one,
// and otherwise replaces it with a new home scene.
class PlaceholderScene : public engine::LayerColor {
  public:
    // It builds everything in code: a table without screens.
    static const ScreenTable& screenTable();
    // The title is UTF-8, shown as it stands.
    static std::shared_ptr<engine::Scene> createScene(const std::string& title);
    static std::shared_ptr<PlaceholderScene> create(const std::string& title);

    bool init(const std::string& title);

    // The scene that back leads to when the placeholder was not pushed; the home scene
    // unless set.
    using HomeFactory = std::function<std::shared_ptr<engine::Scene>()>;
    static void setHomeFactory(HomeFactory factory);

    void returnButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void goBack();

    const std::string& getTitle() const { return title_; }

  private:
    std::string title_;
};
