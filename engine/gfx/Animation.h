#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture;

// The frames of a frame animation and how long each is shown. Frames whose picture is
// missing are left out (the texture cache logs each), so the rest still plays.
class Animation {
  public:
    static std::shared_ptr<Animation> create(float delayPerUnit);
    static std::shared_ptr<Animation> createWithFiles(std::vector<std::string> files,
                                                      float delayPerUnit);
    // Frames first..last of a numbered series: "loading_%d.png" with 1, 8 names
    // loading_1.png to loading_8.png; "%02d" pads with zeros. A pattern without a number
    // field gives an empty animation (logged).
    static std::shared_ptr<Animation> createNumbered(const std::string& pattern, int first,
                                                     int last, float delay);
    // The name one number gives in a pattern; "" when the pattern has no number field.
    static std::string numberedName(const std::string& pattern, int number);

    explicit Animation(float delayPerUnit) : delay_(delayPerUnit > 0 ? delayPerUnit : 0) {}

    void addFrame(std::shared_ptr<Texture> texture);
    // False (and nothing added) when the picture is missing.
    bool addFrameWithFile(const std::string& file);

    const std::vector<std::shared_ptr<Texture>>& getFrames() const { return frames_; }
    std::size_t getFrameCount() const { return frames_.size(); }
    float getDelayPerUnit() const { return delay_; }
    float getDuration() const { return delay_ * static_cast<float>(frames_.size()); }

  private:
    float delay_;
    std::vector<std::shared_ptr<Texture>> frames_;
};

}  // namespace engine
