#include "scenes/exam/ExamScenes.h"

#include <memory>

#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneRegistry.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Settings.h"
#include "engine/ui/PageView.h"
#include "scenes/exam/NewTestPaperScene.h"
#include "scenes/exam/TestPaperCheckPointScene.h"

namespace {

// The tour runs without the service: the list shows the packaged list file of our papers,
// and the paper scene opens a small paper of every kind, written into the writable folder
// as the downloader would have left it. Its pictures are the program's own word pictures,
// but for one that cannot be fetched: that page shows the placeholder with its retry button.
constexpr char kTourPaper[] = R"([
 {"type":1,"title":"选出正确的单词。\nI have a red # pen.","1":"pen","2":"pencil","3":"ruler","4":"bag","option":1},
 {"type":2,"title":"看图，选出正确的单词。\nword_cat.png","1":"cat","2":"dog","3":"pig","4":"duck","option":1},
 {"type":5,"title":"阅读短文，选择正确答案。\nWhat colour is Amy's pen?","reading":"Hello, I am Amy. I have a red pen. My bag is on the desk.","1":"red","2":"blue","3":"green","option":1},
 {"type":4,"title":"把英文拖到对应的中文下面。","1":"你好","2":"再见","3":"谢谢","4":"名字","option1":"hello","option2":"goodbye","option3":"thank you","option4":"name"},
 {"type":6,"title":"连词成句。","1":"1","2":"2","3":"3","4":"4","option1":"My","option2":"name","option3":"is","option4":"Amy"},
 {"type":3,"title":"选出正确的图片。\nThe duck can swim.","1":"word_duck.png","2":"word_pig.png","3":"cat.png","option":1}
])";

NewTestPaperScene* paperOn(engine::Scene& scene) {
    return NewTestPaperScene::fromScene(scene);
}

constexpr int kTourPaperId = 9001;

std::shared_ptr<engine::Scene> tourPaper() {
    auto& files = engine::FileUtils::instance();
    const std::string name = std::to_string(kTourPaperId) + ".json";
    files.writeFileAtomic(files.writablePath() + name, kTourPaper);
    files.addFullPath(name, files.writablePath() + name);
    auto scene = NewTestPaperScene::createScene("第1套 Unit 1 Hello!", kTourPaperId);
    if (NewTestPaperScene* paper = NewTestPaperScene::fromScene(*scene)) {
        paper->LoadData(0);
    }
    return scene;
}

// The list of a volume from the packaged list file of our papers (the way one of the two
// editions with packaged lists reads it), on page `page`.
void showList(bool up, int page) {
    SQLData* data = GetSQLData();
    data->setUpDownData(up);
    data->setBookPageViewPos(page, TestPaperCheckPointScene::pageKey(up));
    const std::string edition = data->seriesTitle;
    data->seriesTitle = "北师大版(三年级起)";
    auto scene = TestPaperCheckPointScene::createScene();
    data->seriesTitle = edition;
    engine::Director::instance().replaceScene(scene);
}

void showPage(engine::Scene& scene, std::size_t page) {
    if (NewTestPaperScene* paper = paperOn(scene)) {
        paper->getPageView()->setCurrentPageIndex(page);
        paper->SetWormPos(static_cast<int>(page), paper->pageCount());
    }
}

// One right and one wrong answer, then the paper handed in.
void submit(engine::Scene& scene) {
    if (NewTestPaperScene* paper = paperOn(scene)) {
        paper->chooseForTest(0, 1);
        paper->chooseForTest(1, 2);
        paper->TestResults();
    }
}

}  // namespace

void RegisterExamScenes() {
    auto& registry = engine::SceneRegistry::instance();

    registry.add("TestPaperCheckPointScene",
                 [] { return TestPaperCheckPointScene::createScene(); });
    registry.addState("TestPaperCheckPointScene", "up", [](engine::Scene&) { showList(true, 0); });
    registry.addState("TestPaperCheckPointScene", "down",
                      [](engine::Scene&) { showList(false, 0); });
    registry.addState("TestPaperCheckPointScene", "page2",
                      [](engine::Scene&) { showList(false, 1); });

    registry.add("NewTestPaperScene", [] { return tourPaper(); });
    registry.addState("NewTestPaperScene", "reading", [](engine::Scene& s) { showPage(s, 2); });
    registry.addState("NewTestPaperScene", "matching", [](engine::Scene& s) { showPage(s, 3); });
    registry.addState("NewTestPaperScene", "ordering", [](engine::Scene& s) {
        showPage(s, 4);
        if (NewTestPaperScene* paper = paperOn(s)) {
            paper->dropForTest(1, 1, 1);
        }
    });
    registry.addState("NewTestPaperScene", "result", [](engine::Scene& s) { submit(s); });
    // The pages again after the result, as the result panel's review button opens them.
    registry.addState("NewTestPaperScene", "reviewed", [](engine::Scene& s) {
        submit(s);
        if (NewTestPaperScene* paper = paperOn(s)) {
            paper->LookErrorButtonEvent(nullptr, engine::TouchEventType::Ended);
            paper->getPageView()->setCurrentPageIndex(0);
        }
    });
    registry.addState("NewTestPaperScene", "picture", [](engine::Scene& s) { showPage(s, 1); });
    // The phone's reading helps: the hint shown the first time a passage comes, and the
    // passage enlarged after a tap on it.
    registry.addState("NewTestPaperScene", "reading-hint", [](engine::Scene& s) {
        showPage(s, 2);
        if (NewTestPaperScene* paper = paperOn(s)) {
            engine::Settings::instance().setBool("ZoomReadingJc", true);
            paper->ShowZoonReadingJc();
        }
    });
    registry.addState("NewTestPaperScene", "zoom", [](engine::Scene& s) {
        showPage(s, 2);
        NewTestPaperScene* paper = paperOn(s);
        if (paper && paper->getQuestions().size() > 2) {
            paper->ShowZoomReading(paper->getQuestions()[2].passage);
        }
    });
    registry.addState("NewTestPaperScene", "missing", [](engine::Scene& s) { showPage(s, 5); });
}
