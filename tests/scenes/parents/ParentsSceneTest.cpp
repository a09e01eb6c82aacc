/*
 * Runs the parents' area on a stage and follows it from the gated entry at home through its tabs,
 * settings, export and change of child. Tests press named nodes and then compare what the scene
 * reports with what was stored, played or written. Pages that need content get a summary filled by
 * aChild and handed over with showSummary. Exported files are read back by independent readers,
 * Python's csv module and stb_image.
 */
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/ChildSafeMode.h"
#include "data/FamilySettings.h"
#include "data/LearningRecord.h"
#include "data/ProfileStore.h"
#include "data/SQLData.h"
#include "data/StudyEvents.h"
#include "engine/core/Director.h"
#include "engine/gfx/Label.h"
#include "engine/gfx/Sprite.h"
#include "engine/io/RecordingAudioPlayer.h"
#include "engine/ui/EditBox.h"
#include "scenes/home/LoginScene.h"
#include "scenes/parents/ParentsScene.h"
#include "support/GateSteps.h"
#include "support/SceneStage.h"
#include "tests/support/RunningLayer.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// A child with a little of everything.
ProgressSummary aChild(const ProgressSummary& base) {
    // Starts from the scene's own summary, so its days and dates stay real. The base must hold at
    // least four days, because days[3] and the last day are written; the area supplies 30.
    ProgressSummary s = base;
    s.days.back().wordsLearned = 12;
    s.days.back().seconds = 900;
    s.days[3].wordsLearned = 5;
    s.scores = {{s.days[3].date, 80, false}, {s.days.back().date, 100, true}};
    // Three words give the rows parents_word_0 to parents_word_2. The last one has a comma and
    // quotes, characters that a CSV field can hold only when it is quoted.
    s.wrongWords = {{"ice cream", 5}, {"pencil", 3}, {"say, \"hi\"", 1}};
    return s;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The rows of a CSV file as Python's csv module reads them (as a spreadsheet would),
// one field per line, rows ended by a line "<row>".
std::string readByPython(const std::string& path) {
    // The path goes into the shell command between single quotes, so it must not contain one. In
    // the script, utf-8-sig drops a byte order mark if there is one, and the empty newline setting
    // leaves line ends to the csv module.
    const std::string command =
        "python3 -c \"import csv,sys\n"
        "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
        "  for row in csv.reader(f):\n"
        "    print('\\n'.join(row)); print('<row>')\" '" +
        path + "'";
    std::string out;
    // If Python gives no output, the result stays empty and the caller's check of the header
    // fails.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
            out.append(buffer, n);
        }
        pclose(pipe);
    }
    return out;
}

class ParentsAreaTest : public ::testing::Test {
  protected:
    ParentsScene* openArea() {
        stage.run(ParentsScene::createScene());
        return RunningLayer<ParentsScene>(stage);
    }
    SceneStage stage;
};

TEST_F(ParentsAreaTest, ReachedFromTheSettingsPanelBehindTheGate) {
    stage.run(LoginScene::createScene());
    LoginScene* home = RunningLayer<LoginScene>(stage);
    ASSERT_NE(home, nullptr);
    // Calls the settings button's handler directly with a finished touch and no sender; the 0.8
    // that follows lets the panel arrive before its button is tapped.
    home->setButtonEvent(nullptr, engine::TouchEventType::Ended);
    stage.advance(0.8);
    ASSERT_TRUE(stage.tap("parents_button"));
    ASSERT_NE(GateUp(stage), nullptr);
    ASSERT_TRUE(AnswerGate(stage, false));
    stage.advance(0.1);
    EXPECT_NE(RunningLayer<LoginScene>(stage), nullptr);
    // The panel is still open after the wrong answer, so the button can be tapped again without
    // going through the settings.
    ASSERT_TRUE(stage.tap("parents_button"));
    ASSERT_TRUE(AnswerGate(stage, true));
    stage.advance(0.1);
    ASSERT_NE(RunningLayer<ParentsScene>(stage), nullptr);
    // Back leads home.
    ASSERT_TRUE(stage.tap("return_home_button"));
    stage.advance(0.1);
    EXPECT_NE(RunningLayer<LoginScene>(stage), nullptr);
}

TEST_F(ParentsAreaTest, EveryTabShowsItsPageAndAWrongWordSpeaks) {
    ParentsScene* area = openArea();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->summary().days.size(), 30u);
    area->showSummary(aChild(area->summary()));
    // Counts down so that the loop ends on page 0, where the chart is looked for next.
    for (int i = ParentsScene::kPageCount - 1; i >= 0; --i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(stage.tap("parents_tab_" + std::to_string(i)));
        EXPECT_EQ(static_cast<int>(area->page()), i);
        EXPECT_NE(stage.find("parents_page"), nullptr);
    }
    // The chart pages are pictures: bars, lines and labels in the drawing's node.
    ASSERT_NE(stage.find("parents_chart"), nullptr);
    ASSERT_TRUE(stage.tap("parents_tab_4"));
    ASSERT_NE(stage.find("parents_word_2"), nullptr);
    EXPECT_EQ(stage.find("parents_word_3"), nullptr);
    // Forgets the sounds of the taps so far, so whatever is found below was played by the tap on
    // the word.
    stage.audio().clear();
    ASSERT_TRUE(stage.tap("parents_word_0"));
    const auto played = stage.audio().paths(engine::AudioEventKind::PlayEffect);
    // Searches the list instead of expecting a single entry, as the tap may play other effects
    // too.
    EXPECT_NE(std::find(played.begin(), played.end(), SQLData::soundEnglishPath("ice cream")),
              played.end());
}

TEST_F(ParentsAreaTest, SwitchesAreTheChildsOwnSettings) {
    ParentsScene* area = openArea();
    area->showPage(ParentsScene::Page::Settings);
    ASSERT_TRUE(ChildSafeMode::isOn());
    // Tapped twice to see the switch go off and come back on.
    ASSERT_TRUE(stage.tap("parents_childsafe"));
    EXPECT_FALSE(ChildSafeMode::isOn());
    ASSERT_TRUE(stage.tap("parents_childsafe"));
    EXPECT_TRUE(ChildSafeMode::isOn());
    ASSERT_FALSE(FamilySettings().untimed());
    ASSERT_TRUE(stage.tap("parents_untimed"));
    // A new FamilySettings is made for each check, so the value is read afresh and not from an
    // object made before the tap.
    EXPECT_TRUE(FamilySettings().untimed());
    // The limit steps through its choices and stops at both ends.
    EXPECT_EQ(FamilySettings().dailyLimitMinutes(), 0);
    // 0 is the lowest choice, so one step down leaves it. Two steps up then reach 20, and one step
    // back gives 15, so the choices begin 0, 15, 20.
    ASSERT_TRUE(stage.tap("parents_limit_less"));
    EXPECT_EQ(FamilySettings().dailyLimitMinutes(), 0);
    ASSERT_TRUE(stage.tap("parents_limit_more"));
    ASSERT_TRUE(stage.tap("parents_limit_more"));
    EXPECT_EQ(FamilySettings().dailyLimitMinutes(), 20);
    EXPECT_EQ(stage.findAs<engine::Label>("parents_limit_value")->getString(), "20 分钟");
    ASSERT_TRUE(stage.tap("parents_limit_less"));
    EXPECT_EQ(FamilySettings().dailyLimitMinutes(), 15);
}

TEST_F(ParentsAreaTest, ExportWritesACsvASpreadsheetReadsAndPngsThatDecode) {
    TempFolder folder;
    ParentsScene* area = openArea();
    area->showSummary(aChild(area->summary()));
    area->showPage(ParentsScene::Page::Export);
    // The folder is handed over directly, so no folder has to be picked on screen.
    area->setExportFolder(folder.path().string());
    ASSERT_TRUE(stage.tap("parents_export_button"));
    EXPECT_EQ(area->exportMessage(), "已导出到：" + folder.path().string());
    EXPECT_EQ(stage.findAs<engine::Label>("parents_export_message")->getString(),
              area->exportMessage());

    std::vector<std::string> csvs;
    std::vector<std::string> pngs;
    for (const auto& entry : fs::directory_iterator(folder.path().string())) {
        // Whatever is not a .csv counts as a picture, so a stray file in the folder would upset
        // the picture count or fail to decode.
        const std::string path = entry.path().string();
        (entry.path().extension() == ".csv" ? csvs : pngs).push_back(path);
    }
    ASSERT_EQ(csvs.size(), 1u);
    EXPECT_EQ(pngs.size(), area->exportPictures().size());
    // The header row at least, read back by a spreadsheet's rules.
    const std::string read = readByPython(csvs[0]);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The newline after 日期 shows that it is the whole first field, since readByPython prints
    // one field per line.
    EXPECT_EQ(read.rfind("日期\n", 0), 0u) << read;
    for (const std::string& png : pngs) {
        SCOPED_TRACE(png);
        const std::string bytes = readAll(png);
        int w = 0;
        int h = 0;
        int channels = 0;
        // The 4 asks for four channels per pixel whatever the file holds; width and height still
        // come from the picture itself.
        unsigned char* pixels =
            stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()), &w, &h, &channels, 4);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(w, 1800);
        EXPECT_EQ(h, 960);
        // The decoder allocated these pixels, so its own function must free them.
        stbi_image_free(pixels);
    }
}

TEST_F(ParentsAreaTest, ExportRefusesAFolderItCannotWrite) {
    TempFolder folder;
    const std::string file = folder.path().string() + "/a-file";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // scene tries to use its path as a folder.
    std::ofstream(file) << "x";
    // Four ways to have no usable folder: none chosen, one that does not exist, a file in its
    // place, and a path that leads through a file. Only the first has its own message.
    const struct {
        std::string folder;
        const char* message;
    } cases[] = {
        {"", "请先选择一个文件夹"},
        {folder.path().string() + "/missing", "这个文件夹不能写入，请换一个文件夹"},
        {file, "这个文件夹不能写入，请换一个文件夹"},
        {file + "/below", "这个文件夹不能写入，请换一个文件夹"},
    };
    ParentsScene* area = openArea();
    area->showPage(ParentsScene::Page::Export);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        area->setExportFolder(c.folder);
        ASSERT_TRUE(stage.tap("parents_export_button"));
        EXPECT_EQ(area->exportMessage(), c.message);
    }
    // Nothing was left in the folder but the file that was there.
    EXPECT_EQ(
        std::distance(fs::directory_iterator(folder.path().string()), fs::directory_iterator{}), 1);
}

// Each child of the device has an avatar in the area: the parent sees that child's own record,
// and leaving goes back to the child the parent came with.
TEST_F(ParentsAreaTest, EachChildIsShownWithTheirOwnRecord) {
    // Declared first and so removed last, after the store inside it has been closed at the end of
    // the test.
    TempFolder device{"family"};
    ProfileStore& store = GetProfileStore();
    ASSERT_TRUE(store.open(device.path().string()));
    const int second = store.add("小明", 3);
    ASSERT_GT(second, 0);
    // Makes child 1 current before the answer is given, so the wrong word belongs to that child
    // and the second child's record stays empty.
    ASSERT_TRUE(store.use(1));
    // The result is dropped: the call is there so that the record exists before the event is sent.
    // The summary below then counts one wrong word, pencil.
    GetLearningRecord();
    GetStudyEvents().answerGiven(StudyUnit{"3-1", true, 0}, "pencil", StudyPlace::WordTest, false);

    ParentsScene* area = openArea();
    ASSERT_NE(area, nullptr);
    ASSERT_NE(area->childButton(1), nullptr);
    ASSERT_NE(area->childButton(second), nullptr);
    ASSERT_EQ(area->summary().wrongWords.size(), 1u);

    ASSERT_TRUE(stage.tap("parents_child_" + std::to_string(second)));
    stage.advance(0.1);
    // The layer is fetched again after the change of child, because the earlier pointer may belong
    // to a scene that has been replaced.
    area = RunningLayer<ParentsScene>(stage);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(store.current(), second);
    EXPECT_TRUE(area->summary().wrongWords.empty());

    ASSERT_TRUE(stage.tap("return_home_button"));
    stage.advance(0.1);
    EXPECT_NE(RunningLayer<LoginScene>(stage), nullptr);
    EXPECT_EQ(store.current(), 1);
    // Built without being run, just to read the summary of the current child: child 1 still has
    // the wrong word after the switch there and back.
    EXPECT_FALSE(ParentsScene::create()->summary().wrongWords.empty());
    // The record is released while the store is still open, and only then is the store closed.
    ReleaseLearningRecord();
    store.close();
}

}  // namespace
