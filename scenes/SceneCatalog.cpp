/*
 * Gathers the program's scenes in two lists that are kept by hand. RegisterScenes() passes the
 * work on to one function per area, while ScreenTables() pairs names with the layout tables the
 * classes hold. Neither list is derived from the other, so a new scene has to be entered on both
 * sides.
 */
#include "scenes/SceneCatalog.h"

#include "common/ui/MessageBox.h"
#include "common/ui/ScreenTable.h"
#include "scenes/account/AccountScenes.h"
#include "scenes/account/LoginLayer.h"
#include "scenes/account/UserScene.h"
#include "scenes/exam/ExamScenes.h"
#include "scenes/exam/NewTestPaperScene.h"
#include "scenes/exam/TestPaperCheckPointScene.h"
#include "scenes/games/DadsGameScene.h"
#include "scenes/games/GameHome.h"
#include "scenes/games/GameScene.h"
#include "scenes/games/GameScenes.h"
#include "scenes/home/AboutScene.h"
#include "scenes/home/BookManageScene.h"
#include "scenes/home/GradeManageScene.h"
#include "scenes/home/HomeScenes.h"
#include "scenes/home/LoginScene.h"
#include "scenes/home/TimeUpScene.h"
#include "scenes/learn/LearnScenes.h"
#include "scenes/learn/NewWordScene.h"
#include "scenes/learn/UnitMap.h"
#include "scenes/learn/XueScene.h"
#include "scenes/parents/ParentsScene.h"
#include "scenes/parents/ParentsScenes.h"
#include "scenes/profile/ProfileScene.h"
#include "scenes/profile/ProfileScenes.h"
#include "scenes/test/TestHearingScene.h"
#include "scenes/test/TestHomeScene.h"
#include "scenes/test/TestScenes.h"
#include "scenes/test/TestUnitScene.h"

// Each area registers its own scenes, so a scene added to an existing area needs no change here;
// only a new area needs a call.
void RegisterScenes() {
    RegisterHomeScenes();
    RegisterAccountScenes();
    RegisterLearnScenes();
    RegisterTestScenes();
    RegisterGameScenes();
    RegisterExamScenes();
    RegisterProfileScenes();
    RegisterParentsScenes();
}

// Builds a new list on each call, but the entries only point at the tables, which stay with their
// classes. The names are plain text that the compiler cannot check, so a renamed scene must be
// changed here too. Four check point scenes share the one table of UnitMap, so a change to that
// table shows in all four entries.
std::vector<NamedScreenTable> ScreenTables() {
    return {
        {"MessageBox", &MessageBox::messageBoxTable()},
        {"LoginLayer", &LoginLayer::loginPanelTable()},
        {"LoginScene", &LoginScene::screenTable()},
        {"AboutScene", &AboutScene::screenTable()},
        {"TimeUpScene", &TimeUpScene::screenTable()},
        {"BookManageScene", &BookManageScene::screenTable()},
        {"GradeManageScene", &GradeManageScene::screenTable()},
        {"UserScene", &UserScene::screenTable()},
        {"CheckPointScene", &UnitMap::screenTable()},
        {"NewWordScene", &NewWordScene::screenTable()},
        {"XueScene", &XueScene::screenTable()},
        {"TestHomeScene", &TestHomeScene::screenTable()},
        {"TestUnitCheckPointScene", &UnitMap::screenTable()},
        {"TestHearingCheckPointScene", &UnitMap::screenTable()},
        {"TestUnitScene", &TestUnitScene::screenTable()},
        {"TestHearingScene", &TestHearingScene::screenTable()},
        {"GameHome", &GameHome::screenTable()},
        {"GameUnitCheckPointScene", &UnitMap::screenTable()},
        {"GameScene", &GameScene::screenTable()},
        {"DadsGameScene", &DadsGameScene::screenTable()},
        {"TestPaperCheckPointScene", &TestPaperCheckPointScene::screenTable()},
        {"NewTestPaperScene", &NewTestPaperScene::screenTable()},
        {"ProfileScene", &ProfileScene::screenTable()},
        {"ParentsScene", &ParentsScene::screenTable()},
    };
}
