/*
 * Drives edit boxes and a check box with simulated taps, keys, typed text and compositions, then
 * compares their text, focus, scrolling and callbacks. Typed text goes through the shared events
 * to the box that has the focus. A tap or openKeyboard gives the focus; Enter, a tap elsewhere,
 * hiding or removal takes it away. The multi-line tests rely on fixed character widths, so their
 * line breaks can be worked out by hand.
 */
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

// All callbacks of all boxes go into one list, so a test checks their order across boxes as well
// as their number.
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
    // The scene keeps the box alive once the local owner is gone. The raw pointer must not be used
    // after the box has been removed from its parent.
    EditBox* addBox(const std::string& name, Vec2 at) {
        auto box = EditBox::create({600, 80});
        box->setName(name);
        box->setPosition(at);
        box->setDelegate(&delegate);
        scene->addChild(box);
        return box.get();
    }
    void type(const std::string& text) { events().textInput(text); }
    // Sends a full keystroke, the press as well as the release.
    void release(int keyCode) {
        events().keyPressed(keyCode);
        events().keyReleased(keyCode);
    }
    RecordingDelegate delegate;
};

TEST_F(EditBoxTest, TapTakesTheFocusAndTypingReachesOnlyThatBox) {
    EditBox* name = addBox("name", {1000, 1000});
    EditBox* other = addBox("other", {1000, 500});
    // No box has the focus yet, so this text goes nowhere.
    type("lost");
    EXPECT_EQ(name->getText(), "");

    tap({1000, 1000});
    EXPECT_TRUE(name->isEditing());
    EXPECT_TRUE(backend_->textInputOn);
    // The backend is told where on the screen the typing happens, in world coordinates and not
    // those of the box.
    EXPECT_EQ(backend_->textInputRect, name->getWorldBoundingBox());
    type("ab");
    type("c");
    // Enter ends the edit first and reports the return after it, as the end of the list below
    // shows.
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
    // The first box must end its edit before the second begins, so a delegate shared by both does
    // not see two open edits.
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
    // In the first case "abc" leaves room for two more, so "defg" adds only "de". "a用" is two
    // characters in four bytes and fits a limit of 2. A limit of 0 means no limit.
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
        // The next case puts its box in the same place, so this one has to go first.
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
    // Each Chinese character takes three bytes, and one Backspace has to remove all three. The
    // third Backspace below takes the "a", and the fourth finds the text empty and must do no
    // harm.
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
    // The placeholder is shown as it is, even in a password box; only typed text turns into stars.
    EXPECT_EQ(box->getDisplayedText(), "请输入密码");
    box->openKeyboard();
    // Three characters in five bytes, hence three stars.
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
    // Digits are filtered before the limit is applied: 13 digits remain here and the first 11 are
    // kept. Counting first would cut the input to "138-0013 80" and leave nine digits.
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
    // Text being composed is drawn after the committed text but is not yet part of getText.
    events().textEditing("ai");
    EXPECT_EQ(box->getDisplayedText(), "我ai");
    EXPECT_EQ(box->getText(), "我");
    // The input method owns Backspace while it composes.
    release(KeyCode::Backspace);
    EXPECT_EQ(box->getText(), "我");
    // The committed character takes the place of the composed "ai" and is not added behind it.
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
    // The box may be gone after this call, so only the backend is asked about the focus. The text
    // typed last must not be sent to the removed box.
    second->removeFromParent();
    EXPECT_FALSE(backend_->textInputOn);
    type("y");
}

TEST_F(EditBoxTest, InsertTextActsAsTyping) {
    EditBox* box = addBox("box", {1000, 1000});
    box->setMaxLength(4);
    // The box does not have the focus, and the text still passes through the rules for typing: the
    // line break is dropped and the limit of 4 cuts the rest. The delegate hears of a change but
    // of no beginning or end.
    box->insertText("line\nbreak");
    EXPECT_EQ(box->getText(), "line");
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"box changed line"}));
}

// Without a font the boxes measure with the font-free estimate: at size 24 a Latin letter
// is 12 wide, a Chinese character 24, a line 30 high. A 400 × 100 box holds lines of 384
// and shows two of them whole.
class MultilineEditBoxTest : public EditBoxTest {
  protected:
    // InputMode::Any makes the box multi-line. No delegate is set, as these tests look at the
    // layout only.
    EditBox* addLines() {
        auto box = EditBox::create({400, 100});
        box->setName("lines");
        box->setPosition({1000, 1000});
        box->setInputMode(EditBox::InputMode::Any);
        scene->addChild(box);
        return box.get();
    }
    static bool caretInside(const EditBox* box) {
        const engine::Rect caret = box->getCaretRect();
        const engine::Size size = box->getContentSize();
        return caret.minX() >= 0 && caret.maxX() <= size.width && caret.minY() >= 0 &&
               caret.maxY() <= size.height;
    }
};

TEST_F(MultilineEditBoxTest, TextBreaksIntoLinesAndNothingIsLost) {
    struct Case {
        std::string typed;
        std::vector<std::string> lines;
    };
    // A line of 384 holds 384 / 12 = 32 Latin letters. In the third case the words up to the
    // second "the" fill all 32, and the space after them is the 33rd character, which may hang
    // over the edge. In the fourth, 34 letters leave two for the second line.
    const Case cases[] = {
        // Chinese breaks anywhere: sixteen characters fill a line.
        {"我们学单词我们学单词我们学单词我们学单词",
         {"我们学单词我们学单词我们学单词我", "们学单词"}},
        // A full stop does not begin a line: the last character comes down with it.
        {"我们学单词我们学单词我们学单词我。", {"我们学单词我们学单词我们学单词", "我。"}},
        // Latin text breaks at spaces, the space staying at the end of its line.
        {"we like the balloon game and the mole game a lot",
         {"we like the balloon game and the ", "mole game a lot"}},
        // A word longer than a line is cut where the line is full.
        {"abcdefghijklmnopqrstuvwxyzabcdefgh", {"abcdefghijklmnopqrstuvwxyzabcdef", "gh"}},
        // Line breaks of the text are kept; an empty line is a line.
        {"one\n\ntwo", {"one", "", "two"}},
        {"", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EditBox* box = addLines();
        box->openKeyboard();
        type(c.typed);
        EXPECT_EQ(box->getText(), c.typed);
        EXPECT_EQ(box->getLines(), c.lines);
        box->removeFromParent();
    }
}

TEST_F(MultilineEditBoxTest, TypingKeepsTheCaretInViewAndTheLinesStayWhenTheEditEnds) {
    EditBox* box = addLines();
    tap(centre(box));
    // Six times 12 makes 72 characters; at 16 a line that is four full lines and a half one, so
    // five in all.
    for (int i = 0; i < 6; ++i) {
        type("小朋友们都喜欢学英语单词");  // 12 characters, three quarters of a line
    }
    ASSERT_EQ(box->getLines().size(), 5u);
    // The last line, where the caret is, shows whole at the bottom.
    EXPECT_EQ(box->getVisibleLines(), (std::pair<std::size_t, std::size_t>{3, 5}));
    EXPECT_TRUE(caretInside(box));
    const float scrolled = box->getScrollOffset();
    EXPECT_GT(scrolled, 0);

    // The edit ends (a tap outside): nothing moves.
    tap({100, 100});
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(box->getScrollOffset(), scrolled);

    // A drag downwards inside the box brings the first line back; it is reading, not
    // typing, so the keyboard stays shut.
    const engine::Vec2 middle = centre(box);
    // The drag is longer than the whole text is high, 5 × 30 = 150, so the offset has to stop at 0
    // and not go below it.
    drag(middle, middle + engine::Vec2(0, -200));
    EXPECT_EQ(box->getScrollOffset(), 0);
    EXPECT_EQ(box->getVisibleLines().first, 0u);
    EXPECT_FALSE(box->isEditing());

    // Typing again scrolls back to the caret.
    tap(centre(box));
    type("好");
    EXPECT_TRUE(caretInside(box));
    release(KeyCode::Backspace);
    EXPECT_TRUE(caretInside(box));
}

TEST_F(MultilineEditBoxTest, OneLineBoxShowsTheEndWhileTypingAndTheStartAfter) {
    EditBox* box = addBox("name", {1000, 1000});  // 600 wide
    tap(centre(box));
    type("a\nb");
    EXPECT_EQ(box->getText(), "ab");  // no line breaks in one line
    // With "ab" that makes 62 letters, 62 × 12 = 744 wide in a box of 600, so the line must scroll
    // sideways to keep the caret inside.
    type(std::string(60, 'x'));
    EXPECT_EQ(box->getLines().size(), 1u);
    EXPECT_GT(box->getScrollOffset(), 0);
    EXPECT_LE(box->getCaretRect().maxX(), box->getContentSize().width);
    // Enter ends the edit, and the line goes back to its start.
    release(KeyCode::Enter);
    EXPECT_EQ(box->getScrollOffset(), 0);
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
        // The state has already changed when the listener is called, so it agrees with the event
        // type.
        EXPECT_EQ(sender->isSelected(), type == CheckBoxEventType::Selected);
    });
    box->addTouchEventListener([&](engine::Widget*, engine::TouchEventType type) {
        touches.push_back(static_cast<int>(type));
    });
    tap({300, 300});
    tap({300, 300});
    // A touch let go outside changes nothing.
    drag({300, 300}, {800, 800}, 2);
    // The first tap selects (0) and the second clears (1); the drag adds nothing.
    EXPECT_EQ(changes, (std::vector<int>{0, 1}));
    // Each tap gives 0 and 2. The drag of two steps gives 0, then 1 twice, and 3 when it is let go
    // outside the box.
    EXPECT_EQ(touches, (std::vector<int>{0, 2, 0, 2, 0, 1, 1, 3}));
    EXPECT_FALSE(box->isSelected());
    // Selecting from the program does not call the listener, so the count below stays at 2.
    box->setSelected(true);
    EXPECT_TRUE(box->isSelected());
    EXPECT_EQ(changes.size(), 2u);
}

}  // namespace
