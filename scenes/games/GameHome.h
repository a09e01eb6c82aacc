#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/ui/ScreenTable.h"
#include "engine/ui/Widget.h"
#include "scenes/account/LoginLayer.h"
#include "scenes/learn/PageViewPoints.h"

class SQLData;

namespace engine {
class ImageView;
class PageView;
class Scene;
}  // namespace engine

// The door to the mini-games: each game a large picture button, two to a page of a paged
// view with page dots. Choosing a game remembers it in the word data and pushes the game's
// unit map, where the child picks the unit whose words the game will use.
class GameHome : public LoginLayer {
  public:
    static constexpr int kGamesPerPage = 2;
    // The pictures of the games, in page order; the mole game's name picks the mole game.
    static constexpr const char* kBalloonGameImage = "dqq_game.png";
    static constexpr const char* kMoleGameImage = "dds_game.png";

    static std::shared_ptr<engine::Scene> createScene();
    static std::shared_ptr<GameHome> create();
    // The unit maps' layout, with the widgets the game home uses of it.
    static const ScreenTable& screenTable();

    bool init() override;

    // --- handlers (act on Ended, after the click) ---------------------------------------
    void CheckPointSelectEvent1(engine::Widget* sender, engine::TouchEventType type);
    void CheckPointSelectEvent2(engine::Widget* sender, engine::TouchEventType type);
    void ReturnHomeButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void offMessageBoxButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void pageViewEvent(engine::PageView* sender, int type);
    void LoadKeyReturnEvent(int keyCode);

    // --- timers -------------------------------------------------------------------------
    void UpdateData(float dt);
    void UpdateTimingTime(float dt);

    // --- building the pages ---------------------------------------------------------------
    void OpenGame(const std::string& imageName);
    void AddOpenGame();
    // The volume argument is not used: the games are the same for both volumes.
    void UpdateUpDownBooK(bool up);
    void UnitPoint(int i, float& fx, float& fy) const;
    void CratePageViewPointImage(int pages);
    void SetPageViewPointImage(int page);

    // --- for tests and the scene tour -----------------------------------------------------
    const std::vector<std::string>& getGameImages() const { return gameImages_; }
    const std::vector<engine::ImageView*>& getPointImages() const { return points_.images(); }
    int getSelectedPoint() const { return points_.selected(); }
    engine::PageView* getPageView() const { return pageView_; }

  private:
    void openGameAt(int index, engine::TouchEventType type);
    void leave();

    SQLData* data_ = nullptr;
    std::vector<std::string> gameImages_;
    PageViewPoints points_;
    Screens screens_;
    engine::PageView* pageView_ = nullptr;
    engine::ImageView* overlay_ = nullptr;
};
