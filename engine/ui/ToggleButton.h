#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/ui/ImageView.h"

namespace engine {

// A picture button of two states, each with its own picture (play / pause, sound on /
// off). A touch let go over it turns it to the other state and then reports the new
// state; setting the state from code reports nothing.
class ToggleButton : public ImageView {
  public:
    using ToggleCallback = std::function<void(ToggleButton* sender, int selectedIndex)>;

    static std::shared_ptr<ToggleButton> create(const std::string& first,
                                                const std::string& second);
    bool init(const std::string& first, const std::string& second);

    // 0: the first picture, 1: the second.
    int getSelectedIndex() const { return selected_; }
    void setSelectedIndex(int index);
    void addToggleListener(ToggleCallback callback) { toggled_ = std::move(callback); }

  protected:
    void releaseUpEvent() override;

  private:
    std::string pictures_[2];
    int selected_ = 0;
    ToggleCallback toggled_;
};

}  // namespace engine
