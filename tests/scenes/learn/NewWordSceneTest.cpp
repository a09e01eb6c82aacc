/*
 * Checks the new word book from its rows to the ways out of it: shortened texts, alternating
 * backgrounds, deleting, clearing, studying and leaving. Words are put into the shared book before
 * the scene opens, because the rows are made from it at that moment; unlike the unit map, no
 * waiting time is needed. A tap is followed by a frame or a longer step before its effect is read.
 * Changes are checked in the scene's rows, in the book in memory and in the stored settings, which
 * have to agree.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Label.h"
#include "engine/io/RecordingAudioPlayer.h"
#include "engine/io/Settings.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "scenes/home/LoginScene.h"
#include "scenes/learn/NewWordScene.h"
#include "scenes/learn/XueScene.h"
#include "support/SceneStage.h"
#include "support/TouchTargetSteps.h"

namespace {

// Tells the user that the word book has no words. The text is compared as a whole, so any change
// of the scene's wording has to be made here too.
constexpr char kEmptyBookMessage[] = "您的生词本没有单词！";

// Returns nullptr when the running scene holds no book, which is how the tests see that the book
// has been left. After a push it also gives nullptr, as only the top scene is searched.
NewWordScene* runningBook(const SceneStage& stage) {
    engine::Scene* scene = stage.runningScene();
    if (!scene) {
        return nullptr;
    }
    for (const auto& child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<NewWordScene*>(child.get())) {
            return layer;
        }
    }
    return nullptr;
}

// Rows appear in the order in which the words are added. A failed ASSERT ends only this helper,
// not the calling test; the word is printed to show which one was refused.
void addWords(const std::vector<std::string>& words) {
    for (const std::string& word : words) {
        ASSERT_TRUE(GetSQLData()->newWords.AddNewWord(word)) << word;
    }
}

NewWordScene* openBook(SceneStage& stage) {
    stage.run(NewWordScene::createScene());
    return runningBook(stage);
}

std::string textOf(const SceneStage& stage, const std::string& name) {
    auto* text = stage.findAs<engine::Text>(name);
    return text ? text->getString() : "<missing " + name + ">";
}

// Which of the shown rows carry the background picture.
std::vector<bool> rowBackgrounds(const SceneStage& stage, std::size_t rows) {
    std::vector<bool> marked;
    for (std::size_t i = 0; i < rows; ++i) {
        // A plain row has no background node at all, so the lookup by name is enough to tell the
        // two kinds apart.
        marked.push_back(stage.find("newword_row_background_" + std::to_string(i)) != nullptr);
    }
    return marked;
}

// Reads the settings and not the book in memory, so it shows what would survive a restart. Each
// word is followed by a bar, as in "picture|Good morning|". A key that was never written gives the
// same empty text as a cleared book.
std::string storedBook() {
    return engine::Settings::instance().getString(GetSQLData()->newWords.saveKey(), "");
}

// The text is looked up only if the box is visible, and it must match as well, so another message
// in the same box does not count.
bool emptyBookMessageShown(const SceneStage& stage) {
    return stage.isVisible("messagebox_view") &&
           textOf(stage, "messagebox_label") == kEmptyBookMessage;
}

}  // namespace

struct ShortenCase {
    const char* text;
    const char* shown;
};

class SetTextSizeTest : public ::testing::TestWithParam<ShortenCase> {};

// The limit counts bytes, not characters. "n. 祖母；外祖母" has 3 + 6 * 3 = 21 bytes, one too many, and
// loses its last character, while twenty Latin letters stay. The three dots come on top of the
// kept part, so a cut text can be as long in bytes as the full one.
TEST_P(SetTextSizeTest, LongTextsAreCutAfterByteFifteen) {
    EXPECT_EQ(NewWordScene::setTextSize(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SetTextSizeTest,
    ::testing::Values(ShortenCase{"", ""},
                      // 20 bytes stay whole, 21 are cut after the 17th byte.
                      ShortenCase{"abcdefghijklmnopqrst", "abcdefghijklmnopqrst"},
                      ShortenCase{"abcdefghijklmnopqrstu", "abcdefghijklmnopq..."},
                      // Chinese characters are taken whole: the sixth ends at byte 17.
                      ShortenCase{"铅笔盒文具盒子", "铅笔盒文具盒..."},
                      ShortenCase{"n. 祖母；外祖母", "n. 祖母；外祖..."},
                      ShortenCase{"n. 铅笔盒；文具盒", "n. 铅笔盒；文..."},
                      // Transcriptions: the cut keeps the characters whole.
                      ShortenCase{"/gʊd ɑːftəˈnuːn/", "/gʊd ɑːftəˈnu..."},
                      ShortenCase{"/ˈhæpi njuː ˈjɪə/", "/ˈhæpi njuː ˈj..."},
                      ShortenCase{"abcdefghijklmnææxyz", "abcdefghijklmnææ..."}));

TEST(NewWordSceneTest, RowsShowShortenedTextsOnAlternatingBackgrounds) {
    SceneStage stage;
    addWords({"grandmother", "picture", "Happy New Year", "Good morning", "bathroom"});
    NewWordScene* book = openBook(stage);
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(book->getRows().size(), 5u);
    ASSERT_EQ(book->getListView()->getItems().size(), 5u);
    // Rows with an odd index carry the picture, counting from 0, so the first row is plain.
    EXPECT_EQ(rowBackgrounds(stage, 5), (std::vector<bool>{false, true, false, true, false}));

    EXPECT_EQ(textOf(stage, "newword_word_0"), "grandmother");
    EXPECT_EQ(textOf(stage, "newword_meaning_0"), "n. 祖母；外祖...") << "21 bytes";
    EXPECT_EQ(textOf(stage, "newword_meaning_1"), "n. 图画；照片") << "18 bytes";
    // The transcription is a Label and not a Text like the other columns, so textOf() would report
    // it as missing.
    auto* phonetic = stage.findAs<engine::Label>("newword_phonetic_2");
    ASSERT_NE(phonetic, nullptr);
    EXPECT_EQ(phonetic->getString(), "/`hæpi nju: `j...");
    EXPECT_EQ(stage.findAs<engine::Label>("newword_phonetic_3")->getString(), "/gʊd `mɔ:nɪŋ/");

    // Columns at 10, 37.5, 62.5 and 90 % of the list's width.
    const float width = book->getListView()->getContentSize().width;
    // The factors are of half the list's width: 0.5 * 0.2 is the 10 % of the first column.
    EXPECT_FLOAT_EQ(stage.find("newword_word_0")->getPositionX(), width * 0.5f * 0.2f);
    EXPECT_FLOAT_EQ(phonetic->getPositionX(), width * 0.5f * 0.75f);
    EXPECT_FLOAT_EQ(stage.find("newword_meaning_0")->getPositionX(), width * 0.5f * 1.25f);
    EXPECT_FLOAT_EQ(stage.find("newword_delete_button_0")->getPositionX(), width * 0.5f * 1.8f);
    EXPECT_FLOAT_EQ(stage.find("newword_delete_button_0")->getScale(), 0.7f);
}

TEST(NewWordSceneTest, TheDeleteButtonIsFingerSizedInsideItsRow) {
    for (const auto& [width, height, finger] :
         {std::tuple{2048, 1536, 94.0f}, std::tuple{1920, 1080, 128.0f}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        // The stage is built inside the loop, so the first size's scene is gone before the second
        // one is laid out.
        SceneStage stage(width, height);
        addWords({"picture"});
        ASSERT_NE(openBook(stage), nullptr);
        // Both nodes are checked for null before they are passed on by reference.
        engine::Node* remove = stage.find("newword_delete_button_0");
        engine::Node* row = stage.find("newword_row_0");
        ASSERT_NE(remove, nullptr);
        ASSERT_NE(row, nullptr);
        ExpectFingerSizedInRow(*remove, *row, finger);
    }
}

TEST(NewWordSceneTest, DeletingAWordRebuildsTheAlternatingRows) {
    SceneStage stage;
    addWords({"grandmother", "picture", "bathroom", "Good morning"});
    NewWordScene* book = openBook(stage);
    ASSERT_NE(book, nullptr);

    ASSERT_TRUE(stage.tap("newword_delete_button_0"));
    stage.frame();
    ASSERT_EQ(book->getRows().size(), 3u);
    EXPECT_EQ(book->getListView()->getItems().size(), 3u);
    EXPECT_EQ(book->getRows()[0].word, "picture");
    EXPECT_EQ(textOf(stage, "newword_word_0"), "picture");
    // "picture" had the background as row 1 and loses it as row 0: the marking follows the new
    // position and does not move along with the word.
    EXPECT_EQ(rowBackgrounds(stage, 3), (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(GetSQLData()->newWords.CheckNewWord("grandmother"));
    EXPECT_EQ(storedBook(), "picture|bathroom|Good morning|");

    // Row names are numbered anew after a deletion, so button 1 now belongs to "bathroom", which
    // was row 2 at the start.
    ASSERT_TRUE(stage.tap("newword_delete_button_1"));
    stage.frame();
    ASSERT_EQ(book->getRows().size(), 2u);
    EXPECT_EQ(book->getRows()[1].word, "Good morning");
    EXPECT_EQ(rowBackgrounds(stage, 2), (std::vector<bool>{false, true}));
    EXPECT_EQ(storedBook(), "picture|Good morning|");
}

TEST(NewWordSceneTest, AnEmptyBookShowsNoRowsAndStudyExplains) {
    SceneStage stage;
    NewWordScene* book = openBook(stage);
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(book->getRows().empty());
    EXPECT_TRUE(book->getListView()->getItems().empty());
    // Not a blank card: the book says how words get there.
    EXPECT_TRUE(stage.isVisible("newword_empty_hint"));

    ASSERT_TRUE(stage.tap("study_button"));
    stage.frame();
    EXPECT_TRUE(emptyBookMessageShown(stage));
    // Studying an empty book must not open the learning scene: the count stays 1 and the very same
    // book layer is still running.
    EXPECT_EQ(engine::Director::instance().getSceneCount(), 1u);
    EXPECT_EQ(runningBook(stage), book);

    // Its OK button closes it again, with the click.
    auto* audio = engine::recordingAudioPlayer();
    ASSERT_NE(audio, nullptr);
    // Drops the sounds made so far, among them those of the tap on study, so that the comparison
    // below sees only the OK button.
    audio->clear();
    ASSERT_TRUE(stage.tap("messagebox_ok_button"));
    stage.frame();
    EXPECT_FALSE(stage.isVisible("messagebox_view"));
    EXPECT_FALSE(stage.isVisible("messagebox_root"));
    EXPECT_EQ(audio->paths(engine::AudioEventKind::PlayEffect),
              std::vector<std::string>{"button_sound.wav"});
}

TEST(NewWordSceneTest, ClearingEmptiesListAndStoreSoStudyShowsTheMessage) {
    SceneStage stage;
    addWords({"grandmother", "picture", "bathroom"});
    NewWordScene* book = openBook(stage);
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(book->getRows().size(), 3u);
    EXPECT_FALSE(stage.isVisible("newword_empty_hint"));

    ASSERT_TRUE(stage.tap("all_clear_button"));
    stage.frame();
    EXPECT_TRUE(stage.isVisible("newword_empty_hint"));
    // Clearing has to reach four places: the scene's rows, the list's items, the words in memory
    // and the stored text. If one were left behind, deleted words could come back later.
    EXPECT_TRUE(book->getRows().empty());
    EXPECT_TRUE(book->getListView()->getItems().empty());
    EXPECT_TRUE(GetSQLData()->newWords.words().empty());
    EXPECT_EQ(storedBook(), "");

    // The scene was opened with three words, so the message shows that study looks at the book
    // when it is tapped and not at what was there on opening.
    ASSERT_TRUE(stage.tap("study_button"));
    stage.frame();
    EXPECT_TRUE(emptyBookMessageShown(stage));
    EXPECT_EQ(engine::Director::instance().getSceneCount(), 1u);
}

TEST(NewWordSceneTest, StudyPushesLearningOverTheBookInNewWordBookMode) {
    SceneStage stage;
    addWords({"picture", "bathroom"});
    openBook(stage);
    SQLData* data = GetSQLData();
    // A leftover from an earlier round. It has to be there first, or the check for an empty list
    // at the end would prove nothing.
    data->errorWords.push_back(SWord{"old", "", "", "", ""});

    ASSERT_TRUE(stage.tap("study_button"));
    stage.frame();
    // The learning scene lies on top of the book, which stays alive below it to be returned to.
    EXPECT_EQ(engine::Director::instance().getSceneCount(), 2u);
    ASSERT_NE(stage.runningScene(), nullptr);
    XueScene* learning = XueScene::fromScene(*stage.runningScene());
    ASSERT_NE(learning, nullptr);
    EXPECT_EQ(learning->getNewWordBookFlag(), 1);
    ASSERT_EQ(data->currentWords.size(), 2u);
    EXPECT_EQ(data->currentWords[0].word, "picture");
    EXPECT_EQ(data->currentWords[1].word, "bathroom");
    // The book's own title stands where a unit's name would be, as these words belong to no unit.
    EXPECT_EQ(data->currentUnitName, "生词本");
    EXPECT_TRUE(data->errorWords.empty());
}

// The learning scene opened from the book speaks its first word once, when it shows.
TEST(NewWordSceneTest, StudySpeaksTheFirstWordOnce) {
    SceneStage stage;
    addWords({"picture", "bathroom"});
    openBook(stage);
    auto* audio = engine::recordingAudioPlayer();
    ASSERT_NE(audio, nullptr);
    audio->clear();

    ASSERT_TRUE(stage.tap("study_button"));
    // A full second, well past the first frame, so that a second playback started shortly after
    // the first would be counted too.
    stage.advance(1.0);
    ASSERT_NE(XueScene::fromScene(*stage.runningScene()), nullptr);
    int spoken = 0;
    for (const std::string& path : audio->paths(engine::AudioEventKind::PlayEffect)) {
        // The word is recognised by its name within the sound's path. The click of the study
        // button is an effect as well, but its file name does not contain the word.
        spoken += path.find("picture") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(spoken, 1);
}

TEST(NewWordSceneTest, ReturnAndBackKeyLeaveTheBook) {
    for (bool key : {false, true}) {
        SCOPED_TRACE(key ? "back key" : "return button");
        SceneStage stage;
        openBook(stage);
        auto* audio = engine::recordingAudioPlayer();
        ASSERT_NE(audio, nullptr);
        audio->clear();
        if (key) {
            stage.pressBack();
        } else {
            ASSERT_TRUE(stage.tap("return_home_button"));
        }
        stage.frame();
        EXPECT_EQ(runningBook(stage), nullptr);
        ASSERT_NE(stage.runningScene(), nullptr);
        // The home layer is a child of the running scene and not the scene itself, so the children
        // are searched for it.
        bool home = false;
        for (const auto& child : stage.runningScene()->getChildren()) {
            home = home || dynamic_cast<LoginScene*>(child.get()) != nullptr;
        }
        EXPECT_TRUE(home);
        // The book is replaced and not covered, so nothing stays behind below the home scene.
        EXPECT_EQ(engine::Director::instance().getSceneCount(), 1u);
        // The button makes one click and the key none. Any other effect played while leaving would
        // break the count as well.
        EXPECT_EQ(audio->paths(engine::AudioEventKind::PlayEffect).size(), key ? 0u : 1u);
    }
}
