#pragma once

#include <memory>
#include <string>

#include "common/ui/MessageBox.h"
#include "common/ui/ScreenTable.h"
#include "engine/gfx/LayerColor.h"
#include "engine/ui/EditBoxDelegate.h"
#include "net/ServiceAnswer.h"

class ServiceRequest;

namespace engine {
class EditBox;
class Scene;
class Text;
class Widget;
}  // namespace engine

// The about page and the feedback form. What is sent is the text of "Text_Opinion", which
// takes over what was typed when an edit ends and hands it back when the next one begins.
// The input box, a box of several lines, keeps showing the text between edits, so the
// child sees it in one place, wrapped and scrolled as it was typed.
class AboutScene : public engine::LayerColor, public MessageBox, public engine::EditBoxDelegate {
  public:
    static const ScreenTable& screenTable();
    AboutScene();
    ~AboutScene() override;

    static std::shared_ptr<engine::Scene> createScene();
    static std::shared_ptr<AboutScene> create();
    bool init() override;

    void ReturnHomeButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void OpinionButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void EvaluationButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void SubmitButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void OffSubmitbButtonEvent(engine::Widget* sender, engine::TouchEventType type);
    void OffMessageBox(engine::Widget* sender, engine::TouchEventType type);
    void LoadKeyReturnEvent(int keyCode);
    void onHttpRequestOpinion(const ServiceAnswer& answer);

    void editBoxEditingDidBegin(engine::EditBox* box) override;
    void editBoxEditingDidEnd(engine::EditBox* box) override;
    void editBoxTextChanged(engine::EditBox* box, const std::string& text) override;
    void editBoxReturn(engine::EditBox* box) override;

    // --- for the tour of scenes and the tests -------------------------------------------------
    engine::EditBox* getInputBox() const { return inputBox_; }
    // Opens the form as its button would, without the click.
    void showOpinionForm();

  private:
    void closeOpinionForm();
    void takeOverTyping();
    void showMessage(const std::string& utf8);

    Screens screens_;
    engine::Widget* aboutView_ = nullptr;
    engine::Widget* opinionView_ = nullptr;
    engine::Text* opinionText_ = nullptr;
    engine::EditBox* inputBox_ = nullptr;
    // Between the start of an edit and the moment "Text_Opinion" took its text over.
    bool editing_ = false;
    std::unique_ptr<ServiceRequest> opinion_;
};
