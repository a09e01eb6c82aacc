#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ServiceProcess.h"
#include "common/TextUtil.h"
#include "data/BookShelf.h"
#include "data/SQLData.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Label.h"
#include "engine/gfx/Sprite.h"
#include "engine/io/FileUtils.h"
#include "engine/io/RecordingAudioPlayer.h"
#include "engine/io/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "net/HttpDownloadRes.h"
#include "net/RequestCatalogue.h"
#include "net/ServiceEndpoints.h"
#include "net/ServiceRequest.h"
#include "scenes/home/GradeManageScene.h"
#include "scenes/home/LoginScene.h"
#include "scenes/learn/CheckPointScene.h"
#include "scenes/learn/WordPicture.h"
#include "scenes/learn/XueScene.h"
#include "support/SceneStage.h"
#include "tests/support/RunningLayer.h"

namespace {

using engine::Vec2;

constexpr const char* kNoPointsText = "本次学习没有奖励积分，\n请继续加油。";

XueScene* learningLayer(const SceneStage& stage) {
    engine::Scene* scene = stage.runningScene();
    return scene ? XueScene::fromScene(*scene) : nullptr;
}

// Makes the unit current, as the unit map does, and opens the learning scene on it.
XueScene* openUnit(SceneStage& stage, int unit) {
    GetSQLData()->OpenUnitXue(unit);
    stage.run(XueScene::createScene());
    return learningLayer(stage);
}

XueScene* openWords(SceneStage& stage, const std::vector<SWord>& words) {
    GetSQLData()->OpenUnitXue(words, "UNIT1");
    stage.run(XueScene::createScene());
    return learningLayer(stage);
}

Vec2 centre(const engine::Node* node) {
    const engine::Rect box = node->getWorldBoundingBox();
    return {box.midX(), box.midY()};
}

std::string textOf(const SceneStage& stage, const std::string& name) {
    auto* text = stage.findAs<engine::Text>(name);
    return text ? text->getString() : std::string("<missing " + name + ">");
}

// The option of the shown choice whose text is (or is not) the expected answer.
engine::Button* optionButton(const XueScene& scene, bool right) {
    const int screen = scene.visibleScreen();
    const SWord word = GetSQLData()->getWordData(GetSQLData()->currentWordIndex);
    const std::string& expected = screen == 1 ? word.meaning : word.word;
    for (const SSelectKaButtonData& option : scene.getOptions()) {
        if ((option.text == expected) == right && option.button->isVisible() &&
            option.button->isEnabled()) {
            return option.button;
        }
    }
    return nullptr;
}

void dragOption(SceneStage& stage, const XueScene& scene, bool right) {
    engine::Button* button = optionButton(scene, right);
    ASSERT_NE(button, nullptr) << "no " << (right ? "right" : "wrong") << " option shown";
    stage.drag(centre(button), centre(scene.getDropBox(scene.visibleScreen())));
}

// Drags the right card onto every slot, in word order.
void spell(SceneStage& stage, const XueScene& scene) {
    for (const SSelectKaButtonData& slot : scene.getSlots()) {
        auto card =
            std::find_if(scene.getCards().begin(), scene.getCards().end(),
                         [&slot](const SSelectKaButtonData& c) {
                             return c.order > 0 && c.text == slot.text && c.button->isEnabled();
                         });
        ASSERT_NE(card, scene.getCards().end()) << "no card for slot " << slot.text;
        stage.drag(centre(card->button), centre(slot.button));
    }
}

// Every card lies whole on screen, below the slots, on none of the others, and the rows are
// centred under the slots; cards and slots are big enough for a finger on either class.
void ExpectCardsCentredUnderSlots(const XueScene& scene, float centreX) {
    const engine::Size screen = engine::Director::instance().getVisibleSize();
    float slotsBottom = screen.height;
    for (const SSelectKaButtonData& slot : scene.getSlots()) {
        slotsBottom = std::min(slotsBottom, slot.button->getWorldBoundingBox().minY());
        EXPECT_GE(slot.button->getWorldBoundingBox().size.width, 128.0f);
    }
    std::map<float, std::pair<float, float>> rows;  // row y -> its left and right edge
    const auto& cards = scene.getCards();
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const engine::Rect box = cards[i].button->getWorldBoundingBox();
        EXPECT_GE(std::min(box.size.width, box.size.height), 128.0f);
        EXPECT_GE(box.minX(), 0.0f);
        EXPECT_LE(box.maxX(), screen.width);
        EXPECT_LT(box.maxY(), slotsBottom);
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_FALSE(box.intersects(cards[j].button->getWorldBoundingBox()))
                << cards[i].text << " on " << cards[j].text;
        }
        auto [row, added] = rows.try_emplace(box.midY(), box.minX(), box.maxX());
        row->second.first = std::min(row->second.first, box.minX());
        row->second.second = std::max(row->second.second, box.maxX());
    }
    for (const auto& [y, edges] : rows) {
        EXPECT_NEAR((edges.first + edges.second) / 2, centreX, 0.5f) << "row at " << y;
    }
}

// From the word card to the spelling screen of the current word, answering right.
void toSpelling(SceneStage& stage, XueScene& scene) {
    ASSERT_EQ(scene.visibleScreen(), 0);
    ASSERT_TRUE(stage.tap("xue_memory_button"));
    if (scene.getTeachSprite() && scene.getTeachSprite()->isVisible()) {
        stage.tapAt(Vec2(100, 100));  // the overlay takes a touch anywhere
    }
    ASSERT_EQ(scene.visibleScreen(), 1);
    dragOption(stage, scene, true);
    stage.advance(2.1);
    ASSERT_EQ(scene.visibleScreen(), 2);
    dragOption(stage, scene, true);
    stage.advance(2.1);
    ASSERT_EQ(scene.visibleScreen(), 3);
}

// One word through its four screens with right answers; `wrongFirst` drops a wrong meaning
// on the box before the right one.
void learnWord(SceneStage& stage, XueScene& scene, bool wrongFirst = false) {
    ASSERT_EQ(scene.visibleScreen(), 0);
    ASSERT_TRUE(stage.tap("xue_memory_button"));
    if (scene.getTeachSprite() && scene.getTeachSprite()->isVisible()) {
        stage.tapAt(Vec2(100, 100));
    }
    if (wrongFirst) {
        dragOption(stage, scene, false);
        stage.advance(1.3);  // the wrong option goes back home
    }
    dragOption(stage, scene, true);
    stage.advance(2.1);
    dragOption(stage, scene, true);
    stage.advance(2.1);
    ASSERT_EQ(scene.visibleScreen(), 3);
    spell(stage, scene);
    stage.advance(2.1);
}

void learnWords(SceneStage& stage, XueScene& scene, int count) {
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE("word " + std::to_string(i + 1));
        learnWord(stage, scene);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
}

const std::vector<SWord> kShortList = {
    {"apple", "n. 苹果", "/ˈæpl/", "I have an apple.", "我有一个苹果。"},
    {"Good afternoon", "phr. 下午好", "/gʊd ɑːftəˈnuːn/", "Good afternoon, Miss White.",
     "下午好，怀特小姐。"},
    {"abcdefghijklm", "n. 字母", "/eɪ biː siː/", "Say abcdefghijklm.", "说字母。"},
    {"pencil", "n. 铅笔", "/ˈpensl/", "This is my pencil.", "这是我的铅笔。"},
};

}  // namespace

TEST(XueSceneTest, WordCardShowsTheWordWithItsSizePhoneticAndExample) {
    struct Case {
        int index;
        float fontSize;
    };
    // "abcdefghijklm" has 13 bytes, "Good afternoon" 14.
    const Case cases[] = {{0, 80}, {1, 50}, {2, 80}};
    SceneStage stage;
    XueScene* scene = openWords(stage, kShortList);
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(stage.logged(" missing in "));
    for (const Case& c : cases) {
        SCOPED_TRACE(kShortList[c.index].word);
        GetSQLData()->setWordBookNum(c.index);
        scene->UpdateXueScene1();
        EXPECT_EQ(scene->getPetLabel()->getString(), kShortList[c.index].word);
        EXPECT_FLOAT_EQ(scene->getPetLabel()->getFontSize(), c.fontSize);
        EXPECT_EQ(scene->getCounterText()->getString(),
                  std::to_string(c.index + 1) + "/" + std::to_string(kShortList.size()));
    }
    GetSQLData()->setWordBookNum(0);
    stage.audio().clear();
    scene->UpdateXueScene1();
    // The phonetic font draws ':' and '`' as the length and stress marks.
    engine::Label* phonetic = scene->getPhoneticLabel(0);
    ASSERT_NE(phonetic, nullptr);
    EXPECT_EQ(phonetic->getString(), "/`æpl/");
    EXPECT_EQ(scene->getExampleText()->getString(), "I have an apple.");
    EXPECT_EQ(scene->getUnitNameText()->getString(), "UNIT1");
    const auto played = stage.audio().paths(engine::AudioEventKind::PlayEffect);
    EXPECT_NE(std::find(played.begin(), played.end(), "sound/a/apple.mp3"), played.end());
}

TEST(XueSceneTest, ExampleSentencesBreakAtWordBoundaries) {
    struct Case {
        std::string sentence;
        std::string wrapped;
    };
    const Case cases[] = {
        {"", ""},
        {"Good morning, boys and girls.", "Good morning, boys and girls."},
        // 53 bytes fit on one line; the word that would make 54 opens the next.
        {std::string(48, 'a') + " bbbb", std::string(48, 'a') + " bbbb"},
        {std::string(48, 'a') + " bbbbb", std::string(48, 'a') + " \nbbbbb"},
        {"This is a rather long example sentence that the child reads under the word card.",
         "This is a rather long example sentence that the \nchild reads under the word card."},
        {std::string(60, 'x') + " short", std::string(60, 'x') + " \nshort"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        EXPECT_EQ(XueScene::WrapSentence(c.sentence), c.wrapped);
    }
    // Three lines for a sentence of about 120 bytes, no word split and nothing lost.
    const std::string longest =
        "Every morning my grandmother and my grandfather walk in the park near our home with "
        "their little dog and two cats.";
    const std::string wrapped = XueScene::WrapSentence(longest);
    std::string joined = wrapped;
    joined.erase(std::remove(joined.begin(), joined.end(), '\n'), joined.end());
    EXPECT_EQ(joined, longest);
    EXPECT_EQ(std::count(wrapped.begin(), wrapped.end(), '\n'), 2);
    for (std::size_t at = wrapped.find('\n'); at != std::string::npos;
         at = wrapped.find('\n', at + 1)) {
        EXPECT_EQ(wrapped[at - 1], ' ');
    }
}

TEST(XueSceneTest, TheWordCardAndTheMeaningChoiceShowTheWordsPicture) {
    EXPECT_EQ(WordPicture::fileFor("Ice cream"), "word_ice_cream.png");
    EXPECT_EQ(WordPicture::fileFor("I'm fine"), "word_im_fine.png");
    SceneStage stage;
    XueScene* scene = openWords(stage, kShortList);
    ASSERT_NE(scene, nullptr);
    engine::ImageView* card = scene->getWordPicture(0);
    engine::ImageView* meaning = scene->getWordPicture(1);
    ASSERT_NE(card, nullptr);
    ASSERT_NE(meaning, nullptr);
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->getTextureFile(), "word_apple.png");
    ASSERT_NE(card->getTexture(), nullptr);

    ASSERT_TRUE(stage.tap("xue_memory_button"));
    stage.tapAt(Vec2(100, 100));  // the teaching overlay
    ASSERT_EQ(scene->visibleScreen(), 1);
    EXPECT_TRUE(meaning->isVisible());
    EXPECT_EQ(meaning->getTextureFile(), "word_apple.png");

    // A phrase's picture; a word without one (of another book) shows none.
    GetSQLData()->setWordBookNum(1);
    scene->UpdateXueScene1();
    EXPECT_EQ(card->getTextureFile(), "word_good_afternoon.png");
    EXPECT_TRUE(card->isVisible());
    GetSQLData()->setWordBookNum(2);
    scene->UpdateXueScene1();
    EXPECT_FALSE(card->isVisible());
}

TEST(XueSceneTest, BackClosesTheTeachingOverlayBeforeLeaving) {
    SceneStage stage;
    engine::Settings::instance().setBool("Teach", true);
    XueScene* scene = openWords(stage, kShortList);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(stage.tap("xue_memory_button"));
    ASSERT_TRUE(scene->getTeachSprite()->isVisible());
    stage.pressBack();
    stage.frame();
    EXPECT_FALSE(scene->getTeachSprite()->isVisible());
    EXPECT_FALSE(scene->getTeachVeil()->isVisible());
    ASSERT_EQ(learningLayer(stage), scene);
    stage.pressBack();
    stage.frame();
    EXPECT_EQ(learningLayer(stage), nullptr);
}

// Back closes what lies on top, one thing a press: a box over the result panel, then the
// panel (for the unit map, as its close button); the resume box goes on from the bookmark.
TEST(XueSceneTest, BackClosesTheResumeBoxAndTheResultPanelBeforeLeaving) {
    SceneStage stage;
    SQLData* data = GetSQLData();
    engine::Settings::instance().setBool("Teach", false);
    data->SaveXueUnitWord(data->isUpBook ? 1 : 0, 0, 2);
    XueScene* scene = openUnit(stage, 0);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(stage.isVisible("messagebox_view_RetXue"));
    stage.pressBack();
    stage.frame();
    ASSERT_EQ(learningLayer(stage), scene);
    EXPECT_FALSE(stage.isVisible("messagebox_view_RetXue"));
    EXPECT_FALSE(scene->getMessageBoxRoot()->isVisible()) << "the empty root takes touches";
    EXPECT_EQ(scene->visibleScreen(), 0);
    EXPECT_EQ(data->currentWordIndex, 2);

    scene = openWords(stage, {kShortList[0]});
    ASSERT_NE(scene, nullptr);
    learnWords(stage, *scene, 1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(stage.isVisible("messagebox_view_xuescene"));
    ASSERT_TRUE(stage.tap("messagebox_res_error_unit_button"));
    ASSERT_TRUE(stage.isVisible("messagebox_view"));
    stage.pressBack();
    stage.frame();
    ASSERT_EQ(learningLayer(stage), scene);
    EXPECT_FALSE(stage.isVisible("messagebox_view"));
    EXPECT_TRUE(stage.isVisible("messagebox_view_xuescene"));
    stage.pressBack();
    stage.frame();
    EXPECT_EQ(learningLayer(stage), nullptr);
    EXPECT_NE(RunningLayer<CheckPointScene>(stage), nullptr);
}

// A meaning too wide for its card is set smaller on one line, on the phone's smaller cards
// as on the tablet's; a short one keeps the layout's size.
TEST(XueSceneTest, LongMeaningsStayOnOneLineOfTheirCard) {
    const std::vector<SWord> words = {
        {"hi", "int. 嗨（熟人间打招呼）", "/haɪ/", "Hi, Sarah.", "嗨，萨拉。"},
        {"name", "n. 名字", "/neɪm/", "My name is Sarah.", "我的名字是萨拉。"},
        kShortList[0],
        kShortList[3]};
    for (const auto& [width, height] : {std::pair{2048, 1536}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(width);
        SceneStage stage(width, height);
        engine::Settings::instance().setBool("Teach", false);
        XueScene* scene = openWords(stage, words);
        ASSERT_NE(scene, nullptr);
        ASSERT_TRUE(stage.tap("xue_memory_button"));
        ASSERT_EQ(scene->visibleScreen(), 1);
        std::vector<std::pair<engine::Text*, bool>> labels;  // each label, and if it is long
        float layoutSize = 0;
        for (int i = 1; i <= 4; ++i) {
            auto* label = engine::Widget::findWidgetAs<engine::Text>(
                scene->getMeaningLayout(), "select" + std::to_string(i) + "_label");
            ASSERT_NE(label, nullptr);
            labels.emplace_back(label, label->getString() == words[0].meaning);
            layoutSize = std::max(layoutSize, label->getFontSize());
        }
        ASSERT_EQ(std::count_if(labels.begin(), labels.end(), [](auto& l) { return l.second; }), 1)
            << "the long meaning is among the options";
        for (const auto& [label, isLong] : labels) {
            const float room = label->getTextAreaSize().width;
            EXPECT_LE(label->getVirtualRenderer()->measureLine(label->getString()).width,
                      room + 0.5f)
                << label->getString();
            if (!isLong) {
                EXPECT_EQ(label->getFontSize(), layoutSize) << label->getString();
            } else if (width == 1920) {
                EXPECT_LT(label->getFontSize(), layoutSize) << "the phone's card is narrower";
            }
        }
    }
}

TEST(XueSceneTest, OptionsDragOntoTheBoxRightAndWrong) {
    SceneStage stage;
    XueScene* scene = openWords(stage, kShortList);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(stage.tap("xue_memory_button"));
    // The teaching overlay comes once, over the first exercise: the scene dimmed behind it,
    // its demo on screen and clear of the real drop box.
    ASSERT_TRUE(scene->getTeachSprite()->isVisible());
    EXPECT_TRUE(scene->getTeachVeil()->isVisible());
    EXPECT_FALSE(engine::Settings::instance().getBool("Teach", true));
    const engine::Rect demo = scene->getTeachSprite()->getWorldBoundingBox();
    EXPECT_LT(demo.maxY(), scene->getDropBox(1)->getWorldBoundingBox().minY());
    EXPECT_GE(demo.minY(), 0.0f);
    stage.tapAt(Vec2(100, 100));
    EXPECT_FALSE(scene->getTeachSprite()->isVisible());
    EXPECT_FALSE(scene->getTeachVeil()->isVisible());
    ASSERT_EQ(scene->visibleScreen(), 1);

    engine::Button* wrong = optionButton(*scene, false);
    ASSERT_NE(wrong, nullptr);
    const Vec2 home = wrong->getPosition();
    stage.audio().clear();
    stage.drag(centre(wrong), centre(scene->getDropBox(1)));
    EXPECT_EQ(wrong->getNormalFile(), "select_false.png");
    EXPECT_FALSE(wrong->isEnabled());
    ASSERT_EQ(GetSQLData()->errorWords.size(), 1u);
    EXPECT_EQ(GetSQLData()->errorWords[0].word, "apple");
    const auto sounds = stage.audio().paths(engine::AudioEventKind::PlayEffect);
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.back().rfind("select_false", 0), 0u);
    // It rests on the box a moment, then goes home and stays out of play.
    stage.advance(0.5);
    EXPECT_NE(wrong->getPosition(), home);
    stage.advance(0.8);
    EXPECT_EQ(wrong->getPosition(), home);
    EXPECT_FALSE(wrong->isEnabled());

    // Dropped beside the box it only goes home.
    engine::Button* right = optionButton(*scene, true);
    ASSERT_NE(right, nullptr);
    const Vec2 rightHome = right->getPosition();
    stage.drag(centre(right), Vec2(60, 60));
    stage.advance(1.3);
    EXPECT_EQ(right->getPosition(), rightHome);
    EXPECT_TRUE(right->isEnabled());

    stage.audio().clear();
    stage.drag(centre(right), centre(scene->getDropBox(1)));
    EXPECT_EQ(right->getNormalFile(), "select_true.png");
    EXPECT_EQ(centre(right), centre(scene->getDropBox(1)));
    EXPECT_TRUE(stage.isVisible("pet_win"));
    for (engine::Button* option : scene->getOptionButtons(1)) {
        EXPECT_EQ(option->isVisible(), option == right);
    }
    const auto cheers = stage.audio().paths(engine::AudioEventKind::PlayEffect);
    ASSERT_FALSE(cheers.empty());
    EXPECT_EQ(cheers.back().rfind("select_true", 0), 0u);
    stage.advance(1.9);
    EXPECT_EQ(scene->visibleScreen(), 1);
    stage.advance(0.2);
    EXPECT_EQ(scene->visibleScreen(), 2);
    // The next choice starts afresh: four enabled white options at home.
    for (engine::Button* option : scene->getOptionButtons(2)) {
        EXPECT_TRUE(option->isVisible() && option->isEnabled());
        EXPECT_EQ(option->getNormalFile(), "select_background.png");
    }
}

TEST(XueSceneTest, SpellingCardsOfEveryWordLengthFitBothClasses) {
    for (const auto& [width, height] : {std::pair{2048, 1536}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        SceneStage stage(width, height);
        XueScene* scene = openWords(stage, kShortList);
        ASSERT_NE(scene, nullptr);
        // Up to thirteen cards (the longest word's seven pieces and six distractors), drawn
        // afresh a few times for the random distractors.
        for (int index = 0; index < static_cast<int>(kShortList.size()); ++index) {
            SCOPED_TRACE(kShortList[static_cast<std::size_t>(index)].word);
            GetSQLData()->setWordBookNum(index);
            for (int draw = 0; draw < 8; ++draw) {
                scene->UpdateXueScene4();
                ExpectCardsCentredUnderSlots(*scene, static_cast<float>(width) / 2);
            }
        }
    }
}

TEST(XueSceneTest, SpellingCardsAndSlotsAreLaidOutAndJudged) {
    SceneStage stage;
    XueScene* scene = openWords(stage, kShortList);
    ASSERT_NE(scene, nullptr);
    toSpelling(stage, *scene);
    ASSERT_FALSE(HasFatalFailure());

    const auto& cards = scene->getCards();
    const auto& slots = scene->getSlots();
    ASSERT_FALSE(slots.empty());
    // "apple": pieces of one or two letters that spell the word, in slot order.
    std::string spelled;
    for (const SSelectKaButtonData& slot : slots) {
        spelled += slot.text;
    }
    EXPECT_EQ(spelled, "apple");
    EXPECT_GE(cards.size(), slots.size() + 3);
    EXPECT_LE(cards.size(), slots.size() + 6);
    // Slots are centred 20 apart; the cards' rows are centred under them.
    const float cx = 1024;
    const float cy = 768;
    float width = 0;
    for (const SSelectKaButtonData& slot : slots) {
        EXPECT_FLOAT_EQ(slot.homePosition.y, cy * 1.3f);
        width += slot.button->getContentSize().width;
    }
    width += 20.0f * static_cast<float>(slots.size() - 1);
    const engine::Rect first = slots.front().button->getWorldBoundingBox();
    const engine::Rect last = slots.back().button->getWorldBoundingBox();
    EXPECT_NEAR(first.minX(), cx - (width - 20.0f * static_cast<float>(slots.size() - 1)) / 2,
                0.5f);
    EXPECT_NEAR(last.maxX() - first.minX(), width, 0.5f);

    ExpectCardsCentredUnderSlots(*scene, cx);
    EXPECT_FLOAT_EQ(cards[0].homePosition.y, cy * 1.0f);

    // A distractor on a slot is wrong: it turns red, the word counts as wrong, and it goes home.
    auto distractor = std::find_if(cards.begin(), cards.end(),
                                   [](const SSelectKaButtonData& c) { return c.order == 0; });
    ASSERT_NE(distractor, cards.end());
    engine::Button* red = distractor->button;
    const Vec2 redHome = distractor->homePosition;
    stage.drag(centre(red), centre(slots[0].button));
    EXPECT_EQ(red->getNormalFile(),
              "select_false_" + std::to_string(red->getTitleText().size()) + ".png");
    EXPECT_EQ(GetSQLData()->errorWords.size(), 1u);
    stage.advance(1.3);
    EXPECT_EQ(red->getPosition(), redHome);
    EXPECT_EQ(red->getNormalFile(),
              "select_" + std::to_string(red->getTitleText().size()) + ".png");

    // A card let go away from the slots stays where it was dropped.
    const SSelectKaButtonData piece = *std::find_if(
        cards.begin(), cards.end(), [](const SSelectKaButtonData& c) { return c.order > 0; });
    stage.drag(centre(piece.button), Vec2(1700, 300));
    EXPECT_EQ(centre(piece.button), Vec2(1700, 300));

    spell(stage, *scene);
    EXPECT_TRUE(
        engine::Widget::findWidget(scene->getSpellingLayout(), "pet_win")->isVisibleInTree());
    for (const SSelectKaButtonData& card : cards) {
        EXPECT_FALSE(card.button->isEnabled());
        EXPECT_EQ(card.button->isVisible(), card.order > 0);
    }
    stage.advance(2.1);
    EXPECT_EQ(scene->visibleScreen(), 0);
    EXPECT_EQ(GetSQLData()->currentWordIndex, 1);
    EXPECT_TRUE(scene->getCards().empty());
}

TEST(XueSceneTest, HintWaitsFiveSecondsAndCountsTheWordWrong) {
    SceneStage stage;
    XueScene* scene = openWords(stage, kShortList);
    ASSERT_NE(scene, nullptr);

    // Solved within the five seconds: the hint never shows.
    toSpelling(stage, *scene);
    ASSERT_FALSE(HasFatalFailure());
    stage.advance(3.0);
    EXPECT_FALSE(scene->getPromptButton()->isVisible());
    spell(stage, *scene);
    for (int i = 0; i < 8; ++i) {
        stage.advance(0.25);
        EXPECT_FALSE(scene->getPromptButton()->isVisible());
    }
    EXPECT_TRUE(GetSQLData()->errorWords.empty());
    ASSERT_EQ(scene->visibleScreen(), 0);

    // Waiting shows it at the fifth second; using it gives the answer away.
    toSpelling(stage, *scene);
    ASSERT_FALSE(HasFatalFailure());
    // toSpelling leaves the screen open for a tenth of a second already.
    stage.advance(4.7);
    EXPECT_FALSE(scene->getPromptButton()->isVisible());
    stage.advance(0.3);
    ASSERT_TRUE(scene->getPromptButton()->isVisible());
    ASSERT_TRUE(stage.tap("xue_prompt_button"));
    EXPECT_FALSE(scene->getPromptButton()->isVisible());
    EXPECT_TRUE(scene->getNextWordButton()->isVisible());
    ASSERT_EQ(GetSQLData()->errorWords.size(), 1u);
    EXPECT_EQ(GetSQLData()->errorWords[0].word, "Good afternoon");
    for (const SSelectKaButtonData& slot : scene->getSlots()) {
        for (const SSelectKaButtonData& card : scene->getCards()) {
            if (card.order == slot.order) {
                EXPECT_EQ(card.button->getPosition(), slot.homePosition);
                EXPECT_EQ(card.button->getNormalFile(),
                          "select_true_" + std::to_string(card.text.size()) + ".png");
            }
        }
    }
    // The shown answer stays put, and the next-word button moves on.
    stage.advance(1.5);
    EXPECT_EQ(scene->visibleScreen(), 3);
    ASSERT_TRUE(stage.tap("xue_next_word_button"));
    EXPECT_EQ(scene->visibleScreen(), 0);
    EXPECT_EQ(GetSQLData()->currentWordIndex, 2);
}

TEST(XueSceneTest, OneWrongAnswerEndsWithoutPointsAndSendsNothing) {
    SceneStage stage;
    SQLData* data = GetSQLData();
    data->isLoggedIn = true;
    data->userName = "nobody";
    XueScene* scene = openWords(stage, {kShortList[0], kShortList[3]});
    ASSERT_NE(scene, nullptr);
    learnWord(stage, *scene, true);
    ASSERT_FALSE(HasFatalFailure());
    learnWord(stage, *scene);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(stage.isVisible("messagebox_view_xuescene"));
    EXPECT_EQ(textOf(stage, "Text_No_Login"), kNoPointsText);
    EXPECT_FALSE(stage.isVisible("Text_Scroe_Name"));
    EXPECT_TRUE(scene->getScoreRequest()->url().empty()) << "a points request was formed";
    EXPECT_FALSE(scene->getLoadingSprite()->isVisible());

    // The wrong word can be learned again; a review never earns points either.
    ASSERT_TRUE(stage.tap("messagebox_res_error_unit_button"));
    EXPECT_TRUE(scene->isReviewing());
    EXPECT_FALSE(stage.isVisible("messagebox_view_xuescene"));
    EXPECT_EQ(data->currentWords.size(), 1u);
    EXPECT_EQ(scene->getPetLabel()->getString(), "apple");
    learnWord(stage, *scene);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(textOf(stage, "Text_No_Login"), kNoPointsText);
    ASSERT_TRUE(stage.tap("messagebox_res_error_unit_button"));
    EXPECT_TRUE(stage.isVisible("messagebox_view"));
    EXPECT_EQ(textOf(stage, "messagebox_label"), "恭喜您，没有学错单词！");
    EXPECT_TRUE(scene->getScoreRequest()->url().empty());
}

TEST(XueSceneTest, NotLoggedInShowsTheNoteAndTheNewWordButtonsFollowTheBook) {
    SceneStage stage;
    SQLData* data = GetSQLData();
    XueScene* scene = openUnit(stage, 0);
    ASSERT_NE(scene, nullptr);
    ASSERT_FALSE(data->currentWords.empty());
    const std::string first = data->currentWords[0].word;
    EXPECT_TRUE(stage.isVisible("xue_add_word_button"));
    EXPECT_FALSE(stage.isVisible("xue_remove_word_button"));
    ASSERT_TRUE(stage.tap("xue_add_word_button"));
    EXPECT_TRUE(data->newWords.CheckNewWord(first));
    EXPECT_FALSE(stage.isVisible("xue_add_word_button"));
    ASSERT_TRUE(stage.tap("xue_remove_word_button"));
    EXPECT_FALSE(data->newWords.CheckNewWord(first));
    EXPECT_TRUE(stage.isVisible("xue_add_word_button"));

    // A unit learned without a login: the panel's own note, and no request.
    learnWords(stage, *scene, static_cast<int>(data->currentWords.size()));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(stage.isVisible("messagebox_view_xuescene"));
    EXPECT_EQ(textOf(stage, "Text_No_Login"), "您未登录帐号无法获得奖励积分！");
    EXPECT_TRUE(scene->getScoreRequest()->url().empty());

    // The test, listening and game buttons push a scene that comes back to the panel.
    ASSERT_TRUE(stage.tap("messagebox_test_unit_button"));
    EXPECT_EQ(engine::Director::instance().getSceneCount(), 2u);
    stage.pressBack();
    stage.frame();
    EXPECT_EQ(learningLayer(stage), scene);
    EXPECT_TRUE(stage.isVisible("messagebox_view_xuescene"));

    // The next unit opens at its first word without asking about a bookmark.
    ASSERT_TRUE(stage.tap("messagebox_next_unit_button"));
    EXPECT_EQ(data->currentUnitIndex, 1);
    EXPECT_EQ(scene->visibleScreen(), 0);
    EXPECT_EQ(scene->getCounterText()->getString(),
              "1/" + std::to_string(data->currentWords.size()));
    EXPECT_FALSE(stage.isVisible("messagebox_view_xuescene"));
}

TEST(XueSceneTest, ResumingAfterThreeWordsAndFinishingResetsTheBookmark) {
    SceneStage stage;
    SQLData* data = GetSQLData();
    data->setUpDownData(true);
    XueScene* scene = openUnit(stage, 0);
    ASSERT_NE(scene, nullptr);
    const int count = static_cast<int>(data->currentWords.size());
    ASSERT_GT(count, 4);
    EXPECT_FALSE(stage.isVisible("messagebox_view_RetXue"));
    learnWords(stage, *scene, 3);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(engine::Settings::instance().getInt("XueUnitWord-1-0", 0), 3);

    // Leaving by the back key goes to the unit map; the unit reopened offers the fourth word.
    stage.pressBack();
    stage.frame();
    EXPECT_EQ(learningLayer(stage), nullptr);
    scene = openUnit(stage, 0);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(stage.isVisible("messagebox_view_RetXue"));
    EXPECT_EQ(scene->getResumeIndex(), 3);
    ASSERT_TRUE(stage.tap("continue_xue_button"));
    EXPECT_FALSE(stage.isVisible("messagebox_view_RetXue"));
    EXPECT_EQ(data->currentWordIndex, 3);
    EXPECT_EQ(scene->getCounterText()->getString(), "4/" + std::to_string(count));
    EXPECT_EQ(scene->getPetLabel()->getString(), data->currentWords[3].word);

    learnWords(stage, *scene, count - 3);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(stage.isVisible("messagebox_view_xuescene"));
    EXPECT_EQ(engine::Settings::instance().getInt("XueUnitWord-1-0", -1), 0);
    scene = openUnit(stage, 0);
    EXPECT_FALSE(stage.isVisible("messagebox_view_RetXue"));

    // Starting again from the resume box also clears the bookmark.
    data->SaveXueUnitWord(1, 0, 2);
    scene = openUnit(stage, 0);
    ASSERT_TRUE(stage.isVisible("messagebox_view_RetXue"));
    ASSERT_TRUE(stage.tap("ret_xue_button"));
    EXPECT_EQ(data->currentWordIndex, 0);
    EXPECT_EQ(engine::Settings::instance().getInt("XueUnitWord-1-0", -1), 0);
}

TEST(XueSceneTest, TheResumeBoxIsAskedOverACardOfTheReopenedUnit) {
    SceneStage stage;
    SQLData* data = GetSQLData();
    data->setUpDownData(true);
    data->OpenUnitXue(1);
    ASSERT_NE(data->currentUnitName, "UNIT1");
    data->SaveXueUnitWord(1, 1, 2);
    const std::string first = data->currentWords[0].word;
    data->newWords.DeleteNewWord(first);
    XueScene* scene = openUnit(stage, 1);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(stage.isVisible("messagebox_view_RetXue"));
    EXPECT_EQ(scene->getUnitNameText()->getString(), data->currentUnitName);
    EXPECT_EQ(scene->getPetLabel()->getString(), first);
    EXPECT_EQ(scene->getCounterText()->getString(),
              "1/" + std::to_string(data->currentWords.size()));
    // The new-word button offers what fits the word shown: it is not in the book.
    EXPECT_TRUE(stage.isVisible("xue_add_word_button"));
    EXPECT_FALSE(stage.isVisible("xue_remove_word_button"));
    // Nothing is spoken while the child is still choosing.
    for (const std::string& path : stage.audio().paths(engine::AudioEventKind::PlayEffect)) {
        EXPECT_EQ(path.find(first), std::string::npos) << path;
    }
}

TEST(XueSceneTest, NewWordBookAsksToStartAgainAndKeepsTheUnitBookmark) {
    SceneStage stage;
    SQLData* data = GetSQLData();
    data->setUpDownData(true);
    data->OpenUnitXue(0);
    data->SaveXueUnitWord(1, 0, 2);
    data->OpenUnitXue(std::vector<SWord>{kShortList[0]}, "生词本");
    stage.run(XueScene::createScene(1));
    XueScene* scene = learningLayer(stage);
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(stage.isVisible("messagebox_view_RetXue"));
    EXPECT_EQ(scene->getUnitNameText()->getString(), "生词本");
    learnWord(stage, *scene);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(stage.isVisible("messagebox_view_xuescene"));
    ASSERT_TRUE(stage.isVisible("messagebox_view_ok"));
    EXPECT_EQ(textOf(stage, "messgaboxok_label"), "您已学完生词本，是否重新学习？");
    EXPECT_EQ(engine::Settings::instance().getInt("XueUnitWord-1-0", -1), 2);

    ASSERT_TRUE(stage.tap("messgaboxok_ok_button"));
    EXPECT_EQ(scene->visibleScreen(), 0);
    EXPECT_EQ(data->currentWordIndex, 0);
    learnWord(stage, *scene);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(stage.tap("messgaboxok_calloff_button"));
    stage.frame();
    EXPECT_EQ(learningLayer(stage), nullptr);
    EXPECT_NE(stage.find("NewWord_ListView"), nullptr);
}

// Home, the unit map, a unit learned word by word with right answers, and the points the
// service awards for it; the same unit again reports the points as given before.
TEST(XueSceneEndToEndTest, OneUnitLearned) {
    ServiceProcess service;
    ASSERT_TRUE(service.running());
    SetServiceEndpoints(
        ServiceEndpoints::withBase("http://127.0.0.1:" + std::to_string(service.port())));
    const std::string name = "xuechild";
    const std::string password = "secret123";
    const HttpResult registered =
        Get(service.port(), "/interface/user?" + SignedNow() + "&action=register&username=" + name +
                                "&password=" + Coded(password) +
                                "&mobile=&from=OvraAndroid&photo=&qqOpenId=");
    ASSERT_EQ(registered.body.rfind("1", 0), 0u) << registered.body;

    SceneStage stage;
    SQLData* data = GetSQLData();
    data->setUpDownData(true);
    stage.run(LoginScene::createScene());
    ASSERT_TRUE(stage.tap("start_button"));
    stage.advance(1.1);
    ASSERT_TRUE(stage.tap("unit_button_1"));
    stage.frame();
    XueScene* scene = learningLayer(stage);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(data->currentUnitIndex, 0);

    // Logged in through the scene's own account panel, as the child would.
    scene->Login(name, password);
    // Logged in, and the account information that follows the login has arrived.
    ASSERT_TRUE(stage.waitFor(
        [&] {
            return data->isLoggedIn && !data->token.empty() &&
                   !scene->getLoadingSprite()->isVisible();
        },
        15));
    const int before = data->points;

    const int count = static_cast<int>(data->currentWords.size());
    learnWords(stage, *scene, count);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(stage.waitFor([&] { return stage.isVisible("messagebox_view_xuescene"); }, 15));
    EXPECT_FALSE(scene->getLoadingSprite()->isVisible());
    ASSERT_TRUE(stage.isVisible("Text_Scroe_Name"));
    const int awarded = data->points - before;
    EXPECT_GT(awarded, 0);
    EXPECT_EQ(textOf(stage, "Text_Scroe"), std::to_string(awarded));

    // The same unit again: the service has given these points before. (A second apart, so
    // the request is not the identical address the service answers from its replay store.)
    StepTime(1);
    ASSERT_TRUE(stage.tap("messagebox_res_unit_button"));
    EXPECT_EQ(scene->visibleScreen(), 0);
    EXPECT_EQ(data->currentWordIndex, 0);
    learnWords(stage, *scene, count);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(stage.waitFor(
        [&] {
            return stage.isVisible("messagebox_view_xuescene") &&
                   !scene->getLoadingSprite()->isVisible();
        },
        15));
    EXPECT_EQ(textOf(stage, "Text_No_Login"), "本单元已经奖励过积分！");
    EXPECT_EQ(data->points - before, awarded);

    // Closing the panel goes back to the unit map.
    ASSERT_TRUE(stage.tap("messagebox_xuescene_off_button"));
    stage.advance(1.1);
    EXPECT_EQ(learningLayer(stage), nullptr);
    EXPECT_NE(stage.find("unit_button_1"), nullptr);
    SetServiceEndpoints(ServiceEndpoints::defaults());
}

TEST(XueSceneEndToEndTest, PointsWithoutTheServiceShowTheNetworkMessages) {
    // Nothing listens on this port: the transfer fails.
    SetServiceEndpoints(ServiceEndpoints::withBase("http://127.0.0.1:9"));
    SceneStage stage;
    SQLData* data = GetSQLData();
    data->isLoggedIn = true;
    data->userName = "offline";
    XueScene* scene = openWords(stage, {kShortList[3]});
    ASSERT_NE(scene, nullptr);
    learnWord(stage, *scene);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(stage.waitFor([&] { return stage.isVisible("messagebox_view"); }, 15));
    EXPECT_EQ(textOf(stage, "messagebox_label"), "请检查您的网络是否可用，请稍后重试！");
    EXPECT_TRUE(stage.isVisible("messagebox_view_xuescene"));
    EXPECT_EQ(textOf(stage, "Text_No_Login"), "网络连接错误，获取积分失败！");
    EXPECT_EQ(data->points, 0);
    SetServiceEndpoints(ServiceEndpoints::defaults());
}

// The whole way of an imported book: veltaro-import made the sample book the service lists;
// the child chooses it among the edition's applications, it downloads, installs and opens,
// and its first unit is learned from the home scene on.
TEST(XueSceneEndToEndTest, AnImportedBookIsDownloadedAndAUnitOfItLearned) {
    ServiceProcess service;
    ASSERT_TRUE(service.running());
    SetServiceEndpoints(
        ServiceEndpoints::withBase("http://127.0.0.1:" + std::to_string(service.port())));
    SceneStage stage;
    const std::string builtInKey = GetSQLData()->bookKey;
    stage.run(GradeManageScene::createScene("Veltaro课堂英语"));
    auto* list = RunningLayer<GradeManageScene>(stage);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(stage.waitFor([&] { return list->isLaidOut(); }, 20));
    std::size_t book = list->records().size();
    for (std::size_t i = 0; i < list->records().size(); ++i) {
        if (list->records()[i].bookId == "book12-4") {
            book = i;
        }
    }
    ASSERT_LT(book, list->records().size());
    EXPECT_EQ(list->records()[book].availability, 0);
    ASSERT_TRUE(stage.tap("grade_download_" + std::to_string(book)));
    auto* progress = stage.findAs<engine::Label>("grade_progress_book12-4");
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->getString().rfind("下载中 ", 0), 0u);
    ASSERT_TRUE(stage.waitFor([&] { return RunningLayer<LoginScene>(stage) != nullptr; }, 60));

    SQLData* data = GetSQLData();
    EXPECT_EQ(data->bookKey, "12-4");
    EXPECT_EQ(BookShelf::currentBook(), "book12-4");
    EXPECT_EQ(BookShelf::installed().size(), 1u);
    // Only the installed book stays: the archive has gone.
    EXPECT_FALSE(std::filesystem::exists(HttpDownloadRes::getFilePath() + "book12-4.tar"));
    EXPECT_EQ(engine::FileUtils::instance().fullPathForFilename("sound/c/classroom.mp3"),
              BookShelf::bookFolder("book12-4") + "sound/c/classroom.mp3");

    data->setUpDownData(true);
    ASSERT_TRUE(stage.tap("start_button"));
    stage.advance(1.1);
    ASSERT_TRUE(stage.tap("unit_button_1"));
    stage.frame();
    XueScene* scene = learningLayer(stage);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(data->currentWords.size(), 12u);
    EXPECT_EQ(data->currentWords[0].word, "classroom");
    learnWords(stage, *scene, 12);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(stage.waitFor([&] { return stage.isVisible("messagebox_view_xuescene"); }, 15));

    // The built-in book's entry, in its own edition, now switches back to it.
    stage.run(GradeManageScene::createScene("Veltaro快乐英语"));
    list = RunningLayer<GradeManageScene>(stage);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(stage.waitFor([&] { return list->isLaidOut(); }, 20));
    ASSERT_FALSE(list->records().empty());
    ASSERT_TRUE(list->records()[0].switchesBook);
    ASSERT_TRUE(stage.tap("grade_open_0"));
    ASSERT_TRUE(stage.waitFor([&] { return RunningLayer<LoginScene>(stage) != nullptr; }, 10));
    EXPECT_EQ(GetSQLData()->bookKey, builtInKey);
    EXPECT_EQ(BookShelf::currentBook(), "");
    SetServiceEndpoints(ServiceEndpoints::defaults());
}
