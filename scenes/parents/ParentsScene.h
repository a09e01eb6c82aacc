#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/ui/MessageBox.h"
#include "common/ui/ScreenTable.h"
#include "data/ProgressSummary.h"
#include "engine/gfx/LayerColor.h"
#include "scenes/parents/ChartDrawing.h"

namespace engine {
class Button;
class EditBox;
class Label;
class Node;
class Scene;
class Widget;
}  // namespace engine

// The parents' area (家长中心), reached through the parental gate from the home's settings
// panel. For the child whose profile is open it shows pictures of the learning record, one
// page at a time behind a row of tabs: the words learned and the minutes spent per day over
// the last 30 days, the test and paper scores, the units with their stars and the 20 words
// most often wrong (a tap speaks the word); the export of the record (CSV) and the pictures
// (PNG) into a folder; and the child's switches: child-safe mode, the untimed clocks and the
// daily time limit.
class ParentsScene : public engine::LayerColor, public MessageBox {
  public:
    enum class Page { Words, Scores, Minutes, Units, WrongWords, Export, Settings };
    static constexpr int kPageCount = 7;
    // The daily limits a parent steps through, in minutes; 0 is none.
    static constexpr int kLimits[] = {0, 15, 20, 30, 45, 60, 90, 120};

    // Where the parent came from, and so where leaving goes: home (the area replaces it), or
    // the time-up notice (the area lies over it and opens on the settings with today's limit,
    // and leaving uncovers the notice, which lets the child go on when the limit was raised).
    enum class Entry { Home, TimeUp };

    static const ScreenTable& screenTable();
    // The area as a parent enters it: leaving it goes back to the child in use now.
    static std::shared_ptr<engine::Scene> createScene(Entry entry = Entry::Home);
    static std::shared_ptr<ParentsScene> create();
    bool init() override;
    // A parent's time in the area is not the child's.
    void onEnter() override;
    void onExit() override;

    void showPage(Page page);
    Page page() const { return page_; }
    // Shows another summary (the tour's sample child; a test's record) on the current page.
    void showSummary(ProgressSummary summary);
    const ProgressSummary& summary() const { return summary_; }

    // --- export ---------------------------------------------------------------------------
    void setExportFolder(const std::string& folder);
    std::string exportFolder() const;
    // Writes the record and the pictures into the chosen folder; the message says how it went.
    void exportRecord();
    const std::string& exportMessage() const { return exportMessage_; }
    // The pictures as the export writes them, by the names of their files.
    std::vector<std::pair<std::string, ChartDrawing>> exportPictures() const;

    // --- children -------------------------------------------------------------------------
    // Shows another child's area: that child's profile is used while the area is open (its
    // record, stars and switches), and the child the parent came with is used again on leaving.
    // False for an unknown child.
    bool showChild(int profileId);
    // The button of a child in the row of children, null when there is no such button (a
    // device of one child has no row).
    engine::Button* childButton(int profileId) const;

    void ReturnHomeButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void LoadKeyReturnEvent(int key);

  private:
    engine::Size contentSize() const;
    engine::Vec2 contentOrigin() const;
    void buildTabs();
    void markTab();
    void buildPage();
    void buildChart(const ChartDrawing& drawing);
    void buildWrongWords();
    void buildExport();
    void buildSettings();
    engine::Button* addButton(engine::Node& parent, const std::string& name,
                              const std::string& picture, engine::Vec2 at,
                              std::function<void()> press);
    engine::Label* addText(engine::Node& parent, const std::string& text, float size,
                           engine::Vec2 at, engine::Vec2 anchor);
    void loadRecord();
    void buildChildren();
    void leave();

    Screens screens_;
    bool phone_ = false;
    Page page_ = Page::Words;
    ProgressSummary summary_;
    std::string childName_;
    std::vector<engine::Button*> tabs_;
    std::vector<std::pair<int, engine::Button*>> childButtons_;
    engine::Node* pageNode_ = nullptr;
    engine::EditBox* folderBox_ = nullptr;
    engine::Label* exportLabel_ = nullptr;
    std::string folder_;
    std::string exportMessage_;
};
