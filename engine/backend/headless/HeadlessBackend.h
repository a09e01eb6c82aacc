#pragma once

#include <string>

#include "engine/core/Backend.h"

namespace engine {

// No window and no pixels: a virtual clock stepped in whole frames, picture sizes read
// from the files. Tests and the tour of scenes run every scene unchanged on it.
class HeadlessBackend : public Backend {
  public:
    HeadlessBackend(int width, int height);

    bool open(const std::string& title, int width, int height) override;
    void setTitle(const std::string& title) override { title_ = title; }
    const std::string& title() const { return title_; }
    Size frameSize() const override { return frame_; }

    void pollEvents(Director&) override {}
    // The virtual clock moves by exactly one interval a frame.
    double waitNextFrame(double interval) override;
    double now() const override { return clock_; }

    std::shared_ptr<Texture> loadTexture(const std::string& fullPath) override;
    std::shared_ptr<Texture> decodeTexture(const std::string& bytes,
                                           const std::string& key) override;

    Renderer* beginFrame(Color4F) override { return nullptr; }
    void endFrame() override {}
    bool quitRequested() const override { return false; }
    // Measures with fixed advances (Latin half an em, CJK a full em) and wraps at spaces.
    std::shared_ptr<Texture> renderText(const TextStyle& style, const std::string& utf8) override;

  private:
    Size frame_;
    std::string title_;
    double clock_ = 0;
};

}  // namespace engine
