/*
 * Checks how a list and a page view turn drags into scrolling, and when they take a touch away
 * from a button inside them. Each fixture puts its view on the running scene in SetUp; the tests
 * then send touches, let frames pass and read offsets, page indices and recorded events. World y
 * grows upwards while rows stack downwards, so a greater list offset moves the rows up. In the
 * event strings 0 is began, 1 moved, 2 ended and 3 canceled.
 */
#include "UiTest.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"

using engine::Button;
using engine::Layout;
using engine::ListView;
using engine::PageView;
using engine::Size;
using engine::Vec2;

namespace {

// A list 800 × 500 at (100, 100) of ten rows 100 high, each with a button "row<i>" at its
// centre, as a list of new words is built.
class ListViewTest : public UiTest {
  protected:
    // The base SetUp goes first, as it makes the scene the list joins. The rows keep their width
    // of 0, yet x 400 in them is the middle of the list: 100 + 400 = 500 in the world.
    void SetUp() override {
        UiTest::SetUp();
        writePng("row.png", 300, 80);
        list = ListView::create();
        list->setContentSize({800, 500});
        list->setPosition(100, 100);
        for (int i = 0; i < 10; ++i) {
            auto row = Layout::create();
            row->setContentSize({0, 100});
            auto button = Button::create("row.png");
            button->setName("row" + std::to_string(i));
            button->setPosition(400, 50);
            row->addChild(button);
            log.attach(button.get());
            list->pushBackCustomItem(row);
        }
        scene->addChild(list);
        frame();
    }
    Button* row(int i) {
        return engine::Widget::findWidgetAs<Button>(list.get(), "row" + std::to_string(i));
    }

    std::shared_ptr<ListView> list;
    EventLog log;
};

// The list's top edge is at 100 + 500 = 600, so row i has its centre at 600 - (100 * i + 50). The
// margin counts only between rows: ten rows have nine gaps, 1000 + 9 * 10 = 1090.
TEST_F(ListViewTest, ItemsStackFromTheTopAtTheLeft) {
    EXPECT_EQ(list->getItems().size(), 10u);
    EXPECT_EQ(list->getInnerContainerSize(), Size(800, 1000));
    // Row 0 fills the top 100 of the list.
    EXPECT_EQ(list->getItem(0)->getWorldBoundingBox(), engine::Rect(100, 500, 0, 100));
    EXPECT_FLOAT_EQ(centre(row(4)).y, 600 - 450);
    EXPECT_EQ(list->getItem(10), nullptr);

    list->setItemsMargin(10);
    EXPECT_EQ(list->getInnerContainerSize(), Size(800, 1090));
    EXPECT_FLOAT_EQ(centre(row(1)).y, 600 - 160);
}

TEST_F(ListViewTest, TapOnAnItemButtonReachesIt) {
    tap(centre(row(2)));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"row2:0", "row2:2"}));
}

// Six steps of 50 take the finger 300 up. No moved event precedes the canceled one, so the list
// claims the touch at the first step, and the offset still counts the full 300.
TEST_F(ListViewTest, DragOnAButtonScrollsAndCancelsTheButton) {
    Vec2 start = centre(row(1));
    drag(start, start + Vec2(0, 300), 6);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"row1:0", "row1:3"}));
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 300);
    EXPECT_FLOAT_EQ(centre(row(1)).y, start.y + 300);
}

// The offset runs from 0 to content less view, 1000 - 500 = 500. The drags ask for 1250 and 1450
// and are held at the limits.
TEST_F(ListViewTest, ScrollingStopsAtBothEnds) {
    drag({500, 150}, {500, 1400}, 8);
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 500);
    drag({500, 550}, {500, -900}, 8);
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 0);
    list->jumpToBottom();
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 500);
    // Takes half a second, where jumpToBottom acts at once: 15 frames later it is still under way,
    // 30 more and it has arrived.
    list->scrollToTop(0.5f);
    advance(0.25);
    EXPECT_GT(list->getScrollOffset(), 0);
    advance(0.5);
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 0);
}

TEST_F(ListViewTest, RowsOutsideTheListAreNeitherTouchedNorDrawn) {
    // Row 6 lies below the list's bottom edge until the list scrolls.
    Vec2 hidden = centre(row(6));
    ASSERT_LT(hidden.y, 100);
    tap(hidden);
    EXPECT_TRUE(log.lines.empty());

    // The recorder then holds this frame's calls alone. A clip depth of 0 at the end shows that
    // the clips set while drawing were all taken back.
    frame();
    const auto& calls = backend_->recorder.calls();
    ASSERT_FALSE(calls.empty());
    for (const auto& call : calls) {
        ASSERT_TRUE(call.clip.has_value());
        EXPECT_EQ(*call.clip, engine::Rect(100, 100, 800, 500));
    }
    EXPECT_EQ(backend_->recorder.clipDepth(), 0u);
}

// The handler empties the list that holds its own button, so both must cope with the items going
// away while the event is still being delivered.
TEST_F(ListViewTest, ButtonHandlerMayRebuildTheWholeList) {
    row(3)->addTouchEventListener([this](engine::Widget*, engine::TouchEventType type) {
        if (type == engine::TouchEventType::Ended) {
            list->removeAllItems();
            auto row = Layout::create();
            row->setContentSize({0, 100});
            list->pushBackCustomItem(row);
        }
    });
    tap(centre(row(3)));
    EXPECT_EQ(list->getItems().size(), 1u);
    list->removeItem(5);
    list->removeItem(0);
    EXPECT_TRUE(list->getItems().empty());
}

// Three pages of 1000 × 600 at (0, 0).
class PageViewTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        view = PageView::create();
        view->setContentSize({1000, 600});
        for (int i = 0; i < 3; ++i) {
            view->addPage(Layout::create());
        }
        view->addEventListener([this](PageView* sender, int type) {
            turns.push_back({type, static_cast<int>(sender->getCurrentPageIndex())});
        });
        scene->addChild(view);
        frame();
    }
    std::shared_ptr<PageView> view;
    std::vector<std::pair<int, int>> turns;
};

// Page 1 sits at offset 1000. A slow 400 reaches 1400, which plain rounding would give back to
// page 1, yet the page turns: less than half a page is enough. 150 turns it too when made in 3
// frames, so speed counts as well. 1700 would reach 2700 but is held at the last page, 2000.
TEST_F(PageViewTest, SwipesSnapToAPage) {
    struct Case {
        const char* what;
        float dx;
        int steps;
        int page;
    };
    // Page 1 is current before each swipe.
    const Case cases[] = {
        {"short and slow: back", -100, 60, 1},          {"far: next", -400, 60, 2},
        {"far to the right: previous", 400, 60, 0},     {"short and fast: next", -150, 3, 2},
        {"further than a page: nearest", -1700, 60, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sets the page without telling the listener; the clear below drops the turn left by the
        // case before.
        view->setCurrentPageIndex(1);
        turns.clear();
        drag({500, 300}, {500 + c.dx, 300}, c.steps);
        advance(0.5);
        EXPECT_EQ(static_cast<int>(view->getCurrentPageIndex()), c.page);
        EXPECT_FLOAT_EQ(view->getScrollOffset(), 1000.0f * static_cast<float>(c.page));
        if (c.page == 1) {
            EXPECT_TRUE(turns.empty());
        } else {
            EXPECT_EQ(turns, (std::vector<std::pair<int, int>>{{0, c.page}}));
        }
    }
}

// The index and the event come at once, before a frame has run; only the offset takes time to
// follow.
TEST_F(PageViewTest, ScrollToPageSlidesAndTellsTheListener) {
    view->scrollToPage(2);
    EXPECT_EQ(view->getCurrentPageIndex(), 2u);
    EXPECT_EQ(turns, (std::vector<std::pair<int, int>>{{0, 2}}));
    frame();
    EXPECT_GT(view->getScrollOffset(), 0);
    EXPECT_LT(view->getScrollOffset(), 2000);
    advance(0.5);
    EXPECT_FLOAT_EQ(view->getScrollOffset(), 2000);
    EXPECT_FLOAT_EQ(view->getPage(2)->getWorldBoundingBox().minX(), 0);

    // The same page again is no turn; a page past the end is the last page.
    view->scrollToPage(2);
    view->scrollToPage(9);
    EXPECT_EQ(turns.size(), 1u);
    view->setCurrentPageIndex(0);
    EXPECT_FLOAT_EQ(view->getScrollOffset(), 0);
    EXPECT_EQ(turns.size(), 1u);
}

TEST_F(PageViewTest, ButtonOnAPageKeepsTapsAndLosesSwipes) {
    writePng("b.png", 200, 100);
    auto button = Button::create("b.png");
    button->setName("b");
    button->setPosition(500, 300);
    view->getPage(0)->addChild(button);
    EventLog log;
    log.attach(button.get());
    tap({500, 300});
    drag({500, 300}, {100, 300}, 8);
    advance(0.5);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"b:0", "b:2", "b:0", "b:3"}));
    EXPECT_EQ(view->getCurrentPageIndex(), 1u);

    // With turning switched off the button keeps its drag.
    view->setCurrentPageIndex(0);
    view->setTouchEnabled(false);
    log.lines.clear();
    // The release at x 100 is outside the button, which spans 400 to 600, so without this the last
    // event would be canceled, not ended.
    button->setCancelOnReleaseOutside(false);
    drag({500, 300}, {100, 300}, 2);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"b:0", "b:1", "b:1", "b:2"}));
    EXPECT_EQ(view->getCurrentPageIndex(), 0u);
}

// The pages go while the slide to page 2 is still running; scrolling and dragging the empty view
// must then leave the index at 0.
TEST_F(PageViewTest, RemovingAllPagesLeavesAnEmptyView) {
    view->scrollToPage(2);
    view->removeAllPages();
    EXPECT_TRUE(view->getPages().empty());
    EXPECT_EQ(view->getCurrentPageIndex(), 0u);
    view->scrollToPage(3);
    drag({500, 300}, {100, 300}, 4);
    advance(0.5);
    EXPECT_EQ(view->getCurrentPageIndex(), 0u);
    view->addPage(Layout::create());
    EXPECT_EQ(view->getPages().size(), 1u);
}

}  // namespace
