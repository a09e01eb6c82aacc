#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/DisplayClass.h"
#include "common/ui/ScreenTable.h"
#include "engine/core/Types.h"
#include "engine/ui/Widget.h"

namespace engine {
class Button;
class Label;
class Node;
class Sprite;
class Text;
}  // namespace engine

// The modal boxes, busy indicator, timed notice, exit notice, teaching overlay and unit
// result panel that every scene carries. It is a second base of the scene classes beside
// their layer: each part is created on the host layer handed in, and every member points
// into the host's own tree, so the engine frees them with the host and the box frees
// nothing. The boxes of "MessageBox.json" share one screen-covering root that takes the
// touches while any of them is up.
//
// Texts handed to the show operations are GBK, as every built-in text of the program.
// Handlers are the host's touch handlers; a button calls its handler on every touch event
// and the handler acts on TouchEventType::Ended.
class MessageBox {
  public:
    using TouchHandler = std::function<void(engine::Widget* sender, engine::TouchEventType type)>;

    // The layouts of the boxes (the shared root, then the unit result panel) and the widgets
    // the boxes work with.
    static const ScreenTable& messageBoxTable();

    MessageBox() = default;
    MessageBox(const MessageBox&) = delete;
    MessageBox& operator=(const MessageBox&) = delete;

    // The shared root of the message boxes: loaded once, at z-order 200, hidden.
    void LoadMessageBoxResouce(engine::Node* host);

    // The plain box with one OK button.
    void LoadMessageBox(engine::Node* host, TouchHandler ok);
    void ShowMessageBox(const std::string& text, engine::Color4B colour);
    void CloseMessageBox();
    void AllCloseMessageBox();

    // The confirm box with OK and cancel.
    void LoadMessageBoxOK(engine::Node* host, TouchHandler ok, TouchHandler cancel);
    void ShowMessageBoxOK(const std::string& text, engine::Color4B colour);
    void CloseMessageBoxOK();

    // The back key's first duty: closes the plain or the confirm box when one is up and
    // answers true; false when neither is showing.
    bool CloseTopmostBox();

    // The box that asks whether to start the unit again or go on from the bookmark.
    void LoadMessageBoxRetXue(engine::Node* host, TouchHandler restart, TouchHandler resume);
    void ShowMessageBoxRetXue();
    void CloseMessageBoxRetXue();

    // The busy indicator: an animation in the middle with a text under it, over a veil that
    // dims the screen below.
    void CreateLoading(engine::Node* host);
    void ShowLoading(const std::string& text);
    void CloseLoading();

    // The timed notice; the host advances it from its once-a-second timer.
    void CreatePrompt(engine::Node* host);
    void ShowPrompt(const std::string& text, int seconds);
    void OffPromptTime(float elapsed);

    // The "press back again to leave" notice, placed for the device class.
    void CreatePromptExit(engine::Node* host, E_Display_Pad_Phone displayClass);
    // True when the notice is already up (the host then leaves); otherwise shows it for
    // two ticks of ExitPromptTime and answers false.
    bool isExitPrompt();
    void ExitPromptTime();

    // The teaching animation with a full-screen touch catcher that carries the handler.
    void CreateTeach(engine::Node* host, TouchHandler handler);
    void ShowTeach();
    void CloseTeach();

    // The panel at the end of a learned unit.
    void LoadMessageBoxXueScene(engine::Node* host, TouchHandler close, TouchHandler reviewWrong,
                                TouchHandler relearnUnit, TouchHandler unitTest,
                                TouchHandler nextUnit, TouchHandler balloonGame,
                                TouchHandler moleGame, TouchHandler listeningTest);
    void ShowMessageBoxXueScene(bool loggedIn, int score, bool hasMessage,
                                const std::string& message);
    void CloseMessageBoxXueScene();

    // False once a box's layout failed to load or lacked a widget (logged); the host's
    // init() then fails.
    bool messageBoxesComplete() const { return !incomplete_; }

    // The parts, for the host's own checks; null until created.
    engine::Widget* getMessageBoxRoot() const { return root_; }
    engine::Widget* getMessageBoxView() const { return plainView_; }
    engine::Widget* getMessageBoxOKView() const { return confirmView_; }
    engine::Widget* getMessageBoxRetXueView() const { return resumeView_; }
    engine::Node* getLoadingVeil() const { return loadingVeil_; }
    engine::Sprite* getLoadingSprite() const { return loadingSprite_; }
    engine::Label* getLoadingText() const { return loadingText_; }
    engine::Sprite* getPromptImage() const { return promptImage_; }
    engine::Label* getPromptLabel() const { return promptLabel_; }
    int getPromptTime() const { return promptTime_; }
    engine::Sprite* getExitImage() const { return exitImage_; }
    int getExitPromptTime() const { return exitTime_; }
    engine::Sprite* getTeachSprite() const { return teachSprite_; }
    engine::Button* getTeachButton() const { return teachButton_; }
    engine::Node* getTeachVeil() const { return teachVeil_; }
    engine::Widget* getXueSceneRoot() const { return resultRoot_; }
    engine::Widget* getXueSceneView() const { return resultView_; }

  private:
    // Hides the shared root unless one of its users is still showing.
    void CloseMessageBoxResouce();
    static void showNode(engine::Node* node, bool visible);
    static void attach(engine::Widget* root, const char* name, TouchHandler handler);

    bool incomplete_ = false;
    engine::Widget* root_ = nullptr;
    engine::Widget* plainView_ = nullptr;
    engine::Text* plainLabel_ = nullptr;
    engine::Widget* confirmView_ = nullptr;
    engine::Text* confirmLabel_ = nullptr;
    engine::Widget* resumeView_ = nullptr;

    engine::Node* loadingVeil_ = nullptr;
    engine::Sprite* loadingSprite_ = nullptr;
    engine::Label* loadingText_ = nullptr;

    engine::Sprite* teachSprite_ = nullptr;
    engine::Button* teachButton_ = nullptr;
    engine::Node* teachVeil_ = nullptr;

    engine::Sprite* promptImage_ = nullptr;
    engine::Label* promptLabel_ = nullptr;
    int promptTime_ = 0;

    bool exitPromptShown_ = false;
    engine::Sprite* exitImage_ = nullptr;
    int exitTime_ = 0;

    engine::Widget* resultRoot_ = nullptr;
    engine::Widget* resultView_ = nullptr;
    engine::Widget* scoreCaption_ = nullptr;
    engine::Text* scoreText_ = nullptr;
    engine::Text* noticeText_ = nullptr;
};
