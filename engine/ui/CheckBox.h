#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/ui/Widget.h"

namespace engine {

class Texture;

// The values are part of the contract with handlers that compare them as integers.
enum class CheckBoxEventType { Selected = 0, Unselected = 1 };

// A box that a tap selects and the next tap unselects. The cross is drawn over the
// background while selected.
class CheckBox : public Widget {
  public:
    using EventCallback = std::function<void(CheckBox* sender, CheckBoxEventType type)>;

    CheckBox();

    static std::shared_ptr<CheckBox> create();
    static std::shared_ptr<CheckBox> create(const std::string& background,
                                            const std::string& cross);
    bool init() override;

    // Empty names mean "none"; false when a named picture cannot be loaded.
    bool loadTextures(const std::string& background, const std::string& backgroundSelected,
                      const std::string& cross, const std::string& backgroundDisabled,
                      const std::string& crossDisabled);
    bool loadTextureBackground(const std::string& file);
    bool loadTextureBackgroundSelected(const std::string& file);
    bool loadTextureFrontCross(const std::string& file);
    bool loadTextureBackgroundDisabled(const std::string& file);
    bool loadTextureFrontCrossDisabled(const std::string& file);

    // Changes the state without an event.
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    // Called after a tap changed the state (and before the touch listener's Ended).
    void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }

    Size getVirtualRendererSize() const override;
    void draw(Renderer& renderer, const AffineTransform& toDesign, float opacity) override;

  protected:
    void releaseUpEvent() override;

  private:
    bool load(std::shared_ptr<Texture>& slot, const std::string& file);

    std::shared_ptr<Texture> background_;
    std::shared_ptr<Texture> backgroundSelected_;
    std::shared_ptr<Texture> cross_;
    std::shared_ptr<Texture> backgroundDisabled_;
    std::shared_ptr<Texture> crossDisabled_;
    bool selected_ = false;
    EventCallback eventCallback_;
};

}  // namespace engine
