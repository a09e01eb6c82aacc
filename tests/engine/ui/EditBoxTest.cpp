#include "UiTest.h"
#include "engine/core/Events.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/EditBoxDelegate.h"

using engine::CheckBox;
using engine::CheckBoxEventType;
using engine::EditBox;
namespace KeyCode = engine::KeyCode;
using engine::Vec2;

namespace {

struct RecordingDelegate : engine::EditBoxDelegate {
    std::vector<std::string> calls;
    void editBoxEditingDidBegin(EditBox* box) override {
        calls.push_back(box->getName() + " began");
    }
    void editBoxEditingDidEnd(EditBox* box) override { calls.push_back(box->getName() + " ended"); }
    void editBoxTextChanged(EditBox* box, const std::string& text) override {
        calls.push_back(box->getName() + " changed " + text);
    }
    void editBoxReturn(EditBox* box) override { calls.push_back(box->getName() + " return"); }
};

class EditBoxTest : public UiTest {
  protected:
    EditBox* addBox(const std::string& name, Vec2 at) {
        auto box = EditBox::create({600, 80});
        box->setName(name);
        box->setPosition(at);
        box->setDelegate(&delegate);
        scene->addChild(box);
        return box.get();
    }
    void type(const std::string& text) { events().textInput(text); }
    void release(int keyCode) {
        events().keyPressed(keyCode);
        events().keyReleased(keyCode);
    }
    RecordingDelegate delegate;
};

TEST_F(EditBoxTest, TapTakesTheFocusAndTypingReachesOnlyThatBox) {
    EditBox* name = addBox("name", {1000, 1000});
    EditBox* other = addBox("other", {1000, 500});
    type("lost");
    EXPECT_EQ(name->getText(), "");

    tap({1000, 1000});
    EXPECT_TRUE(name->isEditing());
    EXPECT_TRUE(backend_->textInputOn);
    EXPECT_EQ(backend_->textInputRect, name->getWorldBoundingBox());
    type("ab");
    type("c");
    release(KeyCode::Enter);
    EXPECT_FALSE(name->isEditing());
    EXPECT_FALSE(backend_->textInputOn);
    EXPECT_EQ(name->getText(), "abc");
    EXPECT_EQ(other->getText(), "");
    EXPECT_EQ(delegate.calls,
              (std::vector<std::string>{"name began", "name changed ab", "name changed abc",
                                        "name ended", "name return"}));
}

TEST_F(EditBoxTest, FocusMovesBetweenBoxesAndATapOutsideEndsIt) {
    EditBox* first = addBox("first", {1000, 1000});
    EditBox* second = addBox("second", {1000, 500});
    tap({1000, 1000});
    tap({1000, 500});
    EXPECT_FALSE(first->isEditing());
    EXPECT_TRUE(second->isEditing());
    tap({100, 100});
    EXPECT_FALSE(second->isEditing());
    EXPECT_FALSE(backend_->textInputOn);
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"first began", "first ended",
                                                        "second began", "second ended"}));
}

TEST_F(EditBoxTest, MaxLengthCountsCharactersAsTyped) {
    struct Case {
        int maxLength;
        std::vector<std::string> typed;
        std::string expected;
    };
    const Case cases[] = {
        {5, {"abc", "defg"}, "abcde"},
        {3, {"用户名称"}, "用户名"},  // three characters, nine bytes
        {2, {"a", "用"}, "a用"},
        {0, {"no limit at all"}, "no limit at all"},
    };
    for (const Case& c : cases) {
        EditBox* box = addBox("box", {1000, 1000});
        box->setMaxLength(c.maxLength);
        box->openKeyboard();
        for (const auto& text : c.typed) {
            type(text);
        }
        EXPECT_EQ(box->getText(), c.expected) << "max " << c.maxLength;
        box->removeFromParent();
    }
    // Text set by the program is kept whole.
    EditBox* box = addBox("box", {1000, 1000});
    box->setMaxLength(3);
    box->setText("remembered");
    EXPECT_EQ(box->getText(), "remembered");
}

TEST_F(EditBoxTest, BackspaceRemovesOneWholeCharacter) {
    EditBox* box = addBox("box", {1000, 1000});
    box->openKeyboard();
    type("a密码");
    release(KeyCode::Backspace);
    EXPECT_EQ(box->getText(), "a密");
    release(KeyCode::Backspace);
    release(KeyCode::Backspace);
    release(KeyCode::Backspace);
    EXPECT_EQ(box->getText(), "");
}

TEST_F(EditBoxTest, PasswordShowsOneStarPerCharacter) {
    EditBox* box = addBox("box", {1000, 1000});
    box->setPlaceHolder("请输入密码");
    box->setInputFlag(EditBox::InputFlag::Password);
    EXPECT_EQ(box->getDisplayedText(), "请输入密码");
    box->openKeyboard();
    type("pa密");
    EXPECT_EQ(box->getText(), "pa密");
    EXPECT_EQ(box->getDisplayedText(), "***");
}

TEST_F(EditBoxTest, PhoneNumberTakesDigitsOnly) {
    EditBox* box = addBox("phone", {1000, 1000});
    box->setInputMode(EditBox::InputMode::PhoneNumber);
    box->setMaxLength(11);
    box->openKeyboard();
    type("abc");
    EXPECT_EQ(box->getText(), "");
    type("138-0013 8000x99");
    EXPECT_EQ(box->getText(), "13800138000");
    // Refused letters are no change.
    EXPECT_EQ(delegate.calls,
              (std::vector<std::string>{"phone began", "phone changed 13800138000"}));
}

TEST_F(EditBoxTest, CompositionIsShownUntilCommitted) {
    EditBox* box = addBox("box", {1000, 1000});
    box->openKeyboard();
    type("我");
    events().textEditing("ai");
    EXPECT_EQ(box->getDisplayedText(), "我ai");
    EXPECT_EQ(box->getText(), "我");
    // The input method owns Backspace while it composes.
    release(KeyCode::Backspace);
    EXPECT_EQ(box->getText(), "我");
    type("爱");
    EXPECT_EQ(box->getDisplayedText(), "我爱");
    EXPECT_EQ(box->getComposition(), "");
}

TEST_F(EditBoxTest, HiddenOrRemovedBoxGivesTheFocusUp) {
    EditBox* box = addBox("box", {1000, 1000});
    box->openKeyboard();
    box->setVisible(false);
    type("x");
    EXPECT_EQ(box->getText(), "");
    EXPECT_FALSE(box->isEditing());

    EditBox* second = addBox("second", {1000, 500});
    second->openKeyboard();
    second->removeFromParent();
    EXPECT_FALSE(backend_->textInputOn);
    type("y");
}

TEST_F(EditBoxTest, InsertTextActsAsTyping) {
    EditBox* box = addBox("box", {1000, 1000});
    box->setMaxLength(4);
    box->insertText("line\nbreak");
    EXPECT_EQ(box->getText(), "line");
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"box changed line"}));
}

TEST_F(UiTest, CheckBoxTogglesOnEachTapAndTellsItsListener) {
    writePng("box.png", 60, 60);
    writePng("cross.png", 60, 60);
    auto box = CheckBox::create("box.png", "cross.png");
    box->setPosition(300, 300);
    scene->addChild(box);
    std::vector<int> changes;
    std::vector<int> touches;
    box->addEventListener([&](CheckBox* sender, CheckBoxEventType type) {
        changes.push_back(static_cast<int>(type));
        EXPECT_EQ(sender->isSelected(), type == CheckBoxEventType::Selected);
    });
    box->addTouchEventListener([&](engine::Widget*, engine::TouchEventType type) {
        touches.push_back(static_cast<int>(type));
    });
    tap({300, 300});
    tap({300, 300});
    // A touch let go outside changes nothing.
    drag({300, 300}, {800, 800}, 2);
    EXPECT_EQ(changes, (std::vector<int>{0, 1}));
    EXPECT_EQ(touches, (std::vector<int>{0, 2, 0, 2, 0, 1, 1, 3}));
    EXPECT_FALSE(box->isSelected());
    box->setSelected(true);
    EXPECT_TRUE(box->isSelected());
    EXPECT_EQ(changes.size(), 2u);
}

}  // namespace
