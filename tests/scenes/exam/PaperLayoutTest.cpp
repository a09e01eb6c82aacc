#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/core/Scene.h"
#include "scenes/SceneCatalog.h"
#include "support/SceneStage.h"
#include "support/TouchTargetSteps.h"

namespace {

const std::pair<int, int> kWindows[] = {{2048, 1536}, {1920, 1080}};

engine::Rect boxOf(const SceneStage& stage, const std::string& name) {
    engine::Node* node = stage.find(name);
    EXPECT_NE(node, nullptr) << name;
    return node ? node->getWorldBoundingBox() : engine::Rect();
}

void expectInside(const SceneStage& stage, const std::string& inner, const std::string& outer) {
    const engine::Rect a = boxOf(stage, inner);
    const engine::Rect b = boxOf(stage, outer);
    EXPECT_GE(a.minX(), b.minX() - 0.5f) << inner << " on " << outer;
    EXPECT_LE(a.maxX(), b.maxX() + 0.5f) << inner << " on " << outer;
    EXPECT_GE(a.minY(), b.minY() - 0.5f) << inner << " on " << outer;
    EXPECT_LE(a.maxY(), b.maxY() + 0.5f) << inner << " on " << outer;
}

}  // namespace

// The tour's paper on both device classes: a choice question's text and a reading passage
// inside their cards, the reading question between its card and the options.
TEST(PaperLayoutTest, QuestionTextsStayOnTheirCards) {
    RegisterScenes();
    for (const auto& [width, height] : kWindows) {
        SCOPED_TRACE(width);
        SceneStage stage(width, height);
        RunRegisteredState(stage, "NewTestPaperScene", "reading");
        expectInside(stage, "body_1", "card_1");
        expectInside(stage, "passage_3", "card_3");
        const engine::Rect question = boxOf(stage, "body_3");
        EXPECT_LE(question.maxY(), boxOf(stage, "card_3").minY() + 0.5f);
        EXPECT_GE(question.minY(), boxOf(stage, "option_3_1").maxY() - 0.5f);
        EXPECT_GT(question.size.height, 40.0f) << "room for a line";
    }
}

// The result grid's cells stand on the result panel on both device classes.
TEST(PaperLayoutTest, TheResultGridStaysOnItsPanel) {
    RegisterScenes();
    for (const auto& [width, height] : kWindows) {
        SCOPED_TRACE(width);
        SceneStage stage(width, height);
        RunRegisteredState(stage, "NewTestPaperScene", "result");
        ASSERT_TRUE(stage.isVisible("title6_button"));
        for (int n = 1; n <= 20; ++n) {
            // Where the tenth and the last cell of a full paper would stand, too.
            expectInside(stage, "title" + std::to_string(n) + "_button", "newtest_results_panel");
        }
        expectInside(stage, "newtest_lookerror_button", "newtest_results_panel");
        expectInside(stage, "newtest_rettest_button", "newtest_results_panel");
    }
}
