/*
 * Registers the parents' area with the scene registry, once plain and then with one state per
 * page. A page state looks for the ParentsScene among the scene's direct children, swaps its
 * summary for sample figures and opens its page; without such a child it does nothing. The sample
 * is built on a copy of the area's own summary, so its dates and units carry over.
 */
#include "scenes/parents/ParentsScenes.h"

#include <string>

#include "data/FamilySettings.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneRegistry.h"
#include "scenes/parents/ParentsScene.h"

namespace {

ParentsScene* areaOf(engine::Scene& scene) {
    for (const auto& child : scene.getChildren()) {
        if (auto* layer = dynamic_cast<ParentsScene*>(child.get())) {
            return layer;
        }
    }
    return nullptr;
}

// A month of a child who learns most days, for the tour's pictures: the real record of a
// fresh tour is empty.
ProgressSummary sampleChild(const ProgressSummary& real) {
    ProgressSummary sample = real;
    sample.scores.clear();
    sample.wrongWords.clear();
    int i = 0;
    for (auto& day : sample.days) {
        // Indexes 5, 12, 19 and so on are days off; the others get 4 to 14 words and 10 to 35
        // minutes.
        const bool rests = i % 7 == 5;
        day.wordsLearned = rests ? 0 : 4 + (i * 7) % 11;
        day.seconds = rests ? 0 : 600 + (i * 337) % 1500;
        ++i;
    }
    const int scores[] = {60, 72, 80, 76, 90, 100, 85, 95, 100, 92};
    for (int k = 0; k < 10; ++k) {
        // Reads indexes 0, 3 and so on up to 27, so the summary has to hold at least 28 days.
        const auto& day = sample.days[static_cast<std::size_t>(k * 3)];
        sample.scores.push_back({day.date, scores[k], k % 3 == 2});
    }
    for (std::size_t u = 0; u < sample.units.size(); ++u) {
        // Gives 3, 3, 2, 2, 1, 1 and then 0; without the test on u the unsigned subtraction would
        // wrap from u = 8.
        sample.units[u].stars = u < 6 ? static_cast<int>(3 - u / 2) : 0;
    }
    const char* words[] = {"pencil", "ruler", "eraser", "crayon", "bag",       "book", "pen",
                           "face",   "ear",   "eye",    "nose",   "mouth",     "arm",  "hand",
                           "head",   "body",  "leg",    "foot",   "ice cream", "hello"};
    int k = 0;
    for (const char* word : words) {
        // Counts fall from 12 to 3, most frequent first, because the chart scales its bars to the
        // first entry.
        sample.wrongWords.push_back({word, 12 - k / 2});
        ++k;
    }
    return sample;
}

void addPageState(const char* state, ParentsScene::Page page) {
    engine::SceneRegistry::instance().addState("ParentsScene", state, [page](engine::Scene& scene) {
        if (ParentsScene* area = areaOf(scene)) {
            area->showSummary(sampleChild(area->summary()));
            area->showPage(page);
        }
    });
}

}  // namespace

void RegisterParentsScenes() {
    auto& registry = engine::SceneRegistry::instance();
    registry.add("ParentsScene", [] { return ParentsScene::createScene(); });
    addPageState("words", ParentsScene::Page::Words);
    addPageState("scores", ParentsScene::Page::Scores);
    addPageState("minutes", ParentsScene::Page::Minutes);
    addPageState("units", ParentsScene::Page::Units);
    addPageState("wrongwords", ParentsScene::Page::WrongWords);
    addPageState("export", ParentsScene::Page::Export);
    addPageState("settings", ParentsScene::Page::Settings);
}
