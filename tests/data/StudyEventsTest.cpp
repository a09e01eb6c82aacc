/*
 * Drives a hub of study events through its question, answer and finish calls and checks what the
 * listeners receive. Answer times come from an injected clock, and delivery must cope with
 * listeners that change the subscriptions while an event is going round.
 */
#include "data/StudyEvents.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The hub is process-wide; each test works on one of its own.
TEST(StudyEvents, TellsListenersInOrderWithTheAnswersTime) {
    StudyEvents hub;
    double now = 10.0;
    hub.setClock([&] { return now; });
    std::vector<StudyEvent> first;
    std::vector<int> order;
    hub.subscribe([&](const StudyEvent& e) {
        first.push_back(e);
        order.push_back(1);
    });
    hub.subscribe([&](const StudyEvent&) { order.push_back(2); });

    const StudyUnit unit{"3-6", false, 4};
    hub.answerGiven(unit, "pen", StudyPlace::WordTest, false);  // no question shown yet
    hub.questionShown();
    now = 12.5;
    // 12.5 - 10.0 = 2.5 s, told as 2500 ms. The retry below counts from this answer, not from the
    // question: 13.25 - 12.5 = 0.75 s, or 750 ms.
    hub.answerGiven(unit, "pen", StudyPlace::WordTest, false);
    now = 13.25;
    hub.answerGiven(unit, "pen", StudyPlace::WordTest, true);  // the second try
    hub.testFinished(unit, StudyPlace::WordTest, 80);

    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0].millis, 0);
    EXPECT_EQ(first[1].millis, 2500);
    EXPECT_EQ(first[2].millis, 750);
    EXPECT_TRUE(first[2].right);
    EXPECT_EQ(first[2].unit, unit);
    EXPECT_EQ(first[3].kind, StudyKind::TestFinished);
    EXPECT_EQ(first[3].score, 80);
    EXPECT_GT(first[3].at, 0);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 1, 2, 1, 2, 1, 2}));
}

TEST(StudyEvents, AListenerMayUnsubscribeWhileTold) {
    StudyEvents hub;
    int second = 0;
    int third = 0;
    int secondId = 0;
    int firstId = 0;
    // The callback goes on using its captures after unsubscribing itself, so the hub must keep it
    // alive until it returns.
    firstId = hub.subscribe([&](const StudyEvent&) {
        hub.unsubscribe(secondId);
        hub.unsubscribe(firstId);
        hub.subscribe([&](const StudyEvent&) { ++third; });
    });
    secondId = hub.subscribe([&](const StudyEvent&) { ++second; });
    hub.unitFinished(StudyUnit{});
    // Removed before its turn, the second listener is skipped within the same event; the one added
    // meanwhile first hears the next event.
    EXPECT_EQ(second, 0);
    EXPECT_EQ(third, 0);
    hub.unitFinished(StudyUnit{});
    EXPECT_EQ(third, 1);
}

}  // namespace
