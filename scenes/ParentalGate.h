#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/ui/Widget.h"
#include "scenes/GateQuestion.h"

namespace engine {
class Label;
}  // namespace engine

// The parental gate: stands before everything that leaves the program or spends money or
// data (a link, the browser, another application or its download, sharing, a social login,
// the parents' area, deleting a child's profile). It covers the screen with a sum in Chinese
// number words and a big digit pad; the action it wraps runs only after the right answer.
// A wrong answer, the close button or a tap beside the window just closes it: there is no
// second try at the same question, and the next gate asks another one.
class ParentalGate : public engine::Node {
  public:
    using Action = std::function<void()>;

    // The gate's node name, for the scenes' back keys, the tests and the tour.
    static constexpr const char* kName = "parental_gate";
    // Over the scene's message boxes and panels.
    static constexpr int kZOrder = 1000;
    // Longest answer the pad takes.
    static constexpr std::size_t kMaxDigits = 3;

    // Shows a gate over `host` (a scene's layer) that runs `action` once answered. A gate
    // already up on the host stays and the new request is dropped: one question at a time.
    static ParentalGate* guard(engine::Node& host, Action action);
    // Sharing asks for the gate only in child-safe mode; otherwise the action runs at once.
    static void guardWhenChildSafe(engine::Node& host, Action action);
    // The gate up on `host`, null when there is none.
    static ParentalGate* showingOn(const engine::Node& host);
    // Closes the gate on `host` without running its action; false when none was up (the
    // back key's first duty).
    static bool closeOn(engine::Node& host);

    bool init() override { return false; }
    bool init(Action action);

    const GateQuestion& question() const { return question_; }
    const std::string& typed() const { return typed_; }

    // The pad's keys.
    void typeDigit(int digit);
    void erase();
    void confirm();
    // Closes without running the action.
    void close();

  private:
    void build();
    void showTyped();
    void finish(bool answered);

    GateQuestion question_;
    std::string typed_;
    Action action_;
    engine::Label* typedLabel_ = nullptr;
    bool finished_ = false;
};
