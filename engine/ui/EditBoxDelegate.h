#pragma once

#include <string>

namespace engine {

class EditBox;

// What an edit box tells its owner. Every notification has an empty default, so an owner
// answers only the ones it needs.
class EditBoxDelegate {
  public:
    virtual ~EditBoxDelegate() = default;

    // The box took the focus (the platform's text input is on).
    virtual void editBoxEditingDidBegin(EditBox* /*box*/) {}
    // The box gave the focus up.
    virtual void editBoxEditingDidEnd(EditBox* /*box*/) {}
    // The text changed by typing, deleting or insertText.
    virtual void editBoxTextChanged(EditBox* /*box*/, const std::string& /*text*/) {}
    // Enter was pressed; comes right after editBoxEditingDidEnd.
    virtual void editBoxReturn(EditBox* /*box*/) {}
};

}  // namespace engine
