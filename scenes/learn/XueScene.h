#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/ui/ScreenTable.h"
#include "data/StudyEvent.h"
#include "engine/core/Types.h"
#include "engine/ui/Widget.h"
#include "net/ServiceAnswer.h"
#include "scenes/account/LoginLayer.h"
#include "scenes/learn/ChoiceDrag.h"
#include "scenes/learn/SSelectKaButtonData.h"
#include "scenes/learn/SpellingBoard.h"

class ServiceRequest;
class SQLData;

namespace engine {
class Button;
class ImageView;
class Label;
class Scene;
class Text;
}  // namespace engine

// The word learning scene: every word of the current word list goes through a word card, a
// meaning choice, a word choice and a spelling exercise with letter cards. Wrong answers and
// hints collect the word as a wrong word; a bookmark keeps the next word of a unit. At the end
// of the list a unit earns its points when nothing was wrong, and the result panel offers
// the wrong words, the unit again, the next unit, the tests and the games. The two choice
// screens are each a ChoiceDrag and the spelling screen a SpellingBoard; the scene keeps
// the handlers and what a right or wrong answer means for the word list.
class XueScene : public LoginLayer {
  public:
    // The screens in the order of the exercises: word card, meaning choice, word choice,
    // spelling.
    static const ScreenTable& screenTable();

    static std::shared_ptr<engine::Scene> createScene();
    // The scene with the new-word-book flag already set (1: the list is the new-word book).
    static std::shared_ptr<engine::Scene> createScene(int newWordBookFlag);
    static std::shared_ptr<XueScene> create();
    // The learning layer of a scene made by createScene(); null for any other scene.
    static XueScene* fromScene(engine::Scene& scene);

    bool init() override;
    // The first word shows when the scene first enters, after the opener has set the
    // new-word-book flag.
    void onEnter() override;

    // 1 when the list being learned is the new-word book. The opener sets it right after
    // creating the scene; the book is learned from its first word and keeps no bookmark.
    void setNewWordBookFlag(int flag);
    int getNewWordBookFlag() const { return newWordBookFlag_; }

    // --- touch handlers (act on Ended unless said otherwise) --------------------------------
    void ReturnButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void SondButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void GlSondButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void AddWordButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void RemoveWordButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void NextButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void PromptButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void NextWordButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    // The option and card handlers follow the finger (moved) and judge the drop (ended).
    void SelectButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void SelectButton3Event(engine::Widget* sender, engine::TouchEventType type);
    void SelectKaButtonEvent(engine::Widget* sender, engine::TouchEventType type);

    void OffMessageBoxButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void OffTeachEvent(engine::Widget* sender, engine::TouchEventType type);
    void RetXueButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void ContinueXueButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void OKMessageBoxOKButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void OffMessageBoxOKButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void ResErrorMessageBoxButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void ResUnitMessageBoxButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void NextUnitMessageBoxButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void TestUnitMessageBoxButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void HearingButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void DQQButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void DDSButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void OffMessageBoxXueSceneButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    // The device back key (released): what the return button does, without its click.
    void LoadKeyReturnEvent(int keyCode);

    // --- timers -------------------------------------------------------------------------------
    void UpdateMovedPos(float dt);
    void UpdateTimingTime(float dt);
    void ChangeXueScene(float dt);

    // --- screens ------------------------------------------------------------------------------
    // The first word of the list: the bookmark's, after asking, or the first one. Runs once;
    // the scene's first entering calls it unless it has run.
    void GotoWord();
    void UpdateXueScene1();
    void UpdateXueScene2();
    void UpdateXueScene3();
    void UpdateXueScene4();
    void CheckXueScene4Win();
    void ClearImageView();
    void UpdateNewWord();
    void HttpAddXueScore();
    void onHttpRequestAddScore(const ServiceAnswer& answer);
    void playSound(const std::string& path);

    // The example sentence broken into lines of about 53 bytes at word boundaries.
    static std::string WrapSentence(const std::string& sentence);

    // --- for the registry's states and the tests --------------------------------------------
    engine::Widget* getWordCardLayout() const { return screens_.root(0); }
    engine::Widget* getMeaningLayout() const { return screens_.root(1); }
    engine::Widget* getWordChoiceLayout() const { return screens_.root(2); }
    engine::Widget* getSpellingLayout() const { return screens_.root(3); }
    // The word's picture on the word card (0) or the meaning choice (1).
    engine::ImageView* getWordPicture(int screen) const {
        return screen == 0 ? cardPicture_ : screen == 1 ? meaningPicture_ : nullptr;
    }
    engine::Button* getMemoryButton() const { return memoryButton_; }
    engine::Button* getPromptButton() const { return promptButton_; }
    engine::Button* getNextWordButton() const { return nextWordButton_; }
    engine::Button* getAddWordButton() const { return addWordButton_; }
    engine::Button* getRemoveWordButton() const { return removeWordButton_; }
    engine::Text* getUnitNameText() const { return unitName_; }
    engine::Text* getCounterText() const { return counter_; }
    engine::Text* getPetLabel() const { return petLabel_; }
    engine::Text* getExampleText() const { return exampleText_; }
    // The phonetic label of a screen (0 word card … 3 spelling).
    engine::Label* getPhoneticLabel(int screen) const;
    // The drop box of the meaning (1) or word (2) choice.
    engine::Widget* getDropBox(int screen) const;
    // The option buttons of the meaning (1) or word (2) choice, in layout order.
    std::vector<engine::Button*> getOptionButtons(int screen) const;
    // The options of the choice shown last.
    const std::vector<SSelectKaButtonData>& getOptions() const { return choice().options(); }
    const std::vector<SSelectKaButtonData>& getDraggedOptions() const { return choice().dragged(); }
    const std::vector<SSelectKaButtonData>& getCards() const { return board_.cards(); }
    const std::vector<SSelectKaButtonData>& getSlots() const { return board_.slots(); }
    const std::vector<SSelectKaButtonData>& getDraggedCards() const { return board_.dragged(); }
    int getHintCountdown() const { return hintCountdown_; }
    int getResumeIndex() const { return resumeIndex_; }
    bool isReviewing() const { return reviewing_; }
    const ServiceRequest* getScoreRequest() const { return scoreRequest_.get(); }
    // Which screen shows: 0 word card … 3 spelling; -1 when none does.
    int visibleScreen() const;

  private:
    // What the study hub hears the child worked through: the open unit, or no unit for the
    // new-word book and the repeated wrong words.
    StudyUnit studyUnit() const;
    // The word card of the current word: its texts, picture and new-word button, unspoken.
    void fillWordCard();
    // The widgets the scene fills on one of its screens (those a screen lacks stay null).
    struct Screen {
        engine::Widget* root = nullptr;
        engine::Text* english = nullptr;
        engine::Text* explain = nullptr;
        engine::Widget* readEnglish = nullptr;
        engine::Widget* petWin = nullptr;
        engine::Label* phonetic = nullptr;
    };

    void createFixedWidgets();
    // Puts the teaching overlay's demo under the meaning choice's drop box.
    void placeTeach();
    void wireScreens();
    void wireChoice(int screen);
    void addPhoneticLabel(Screen& screen, bool rightAligned);
    void showScreen(int index);
    // The word card of the current word, every exercise screen hidden and cleared.
    void showWordCard();
    void setPhonetic(Screen& screen, const std::string& phonetic);
    void showUnitName();
    void stopHint();
    // Starts the meaning (1) or word (2) choice on the current word.
    void startChoice(int screen, const std::vector<std::string>& texts,
                     const std::string& expected);
    ChoiceDrag& choiceOf(int screen) { return choices_[screen == 2 ? 1 : 0]; }
    const ChoiceDrag& choice() const { return choices_[lastChoice_]; }
    void rightOption(int screen, engine::Button* option);
    void wrongAnswer();
    void rightCard(engine::Button* card);
    void celebrate(engine::Node* parent, engine::Vec2 position);
    void leave();
    // Closes the resume box and goes on from the bookmarked word.
    void resumeFromBookmark();
    // Closes the unit result panel for the unit map.
    void closeResult();
    void showResult(bool hasMessage, const std::string& utf8Message, int score = 0);

    SQLData* data_ = nullptr;
    int newWordBookFlag_ = 0;
    bool wordsStarted_ = false;
    bool reviewing_ = false;
    int resumeIndex_ = 0;
    int hintCountdown_ = 0;
    ChoiceDrag choices_[2];
    int lastChoice_ = 0;
    SpellingBoard board_;
    std::unique_ptr<ServiceRequest> scoreRequest_;

    Screens screens_;
    Screen screen_[4];
    engine::Text* unitName_ = nullptr;
    engine::Text* counter_ = nullptr;
    engine::Button* returnButton_ = nullptr;
    engine::Button* addWordButton_ = nullptr;
    engine::Button* removeWordButton_ = nullptr;
    engine::Button* memoryButton_ = nullptr;
    engine::Button* promptButton_ = nullptr;
    engine::Button* nextWordButton_ = nullptr;
    engine::Text* petLabel_ = nullptr;
    engine::Text* exampleText_ = nullptr;
    engine::Text* exampleMeaningText_ = nullptr;
    // The word's picture on the word card and on the meaning choice.
    engine::ImageView* cardPicture_ = nullptr;
    engine::ImageView* meaningPicture_ = nullptr;
};
