/*
 * Builds frame lists from file names, from a numbered pattern or one texture at a time. Textures
 * named by file come through the shared TextureCache, and one that fails to load adds no frame, so
 * the list gets no null entries but can be shorter than the names given.
 */
#include "engine/gfx/Animation.h"

#include "engine/core/Log.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/TextureCache.h"

namespace engine {

std::shared_ptr<Animation> Animation::create(float delayPerUnit) {
    return std::make_shared<Animation>(delayPerUnit);
}

std::shared_ptr<Animation> Animation::createWithFiles(std::vector<std::string> files,
                                                      float delayPerUnit) {
    auto animation = create(delayPerUnit);
    for (const std::string& file : files) {
        animation->addFrameWithFile(file);
    }
    return animation;
}

// Fills the first usable field, so "run_%03d.png" with 7 gives "run_007.png", and copies the rest
// unchanged. An empty result means no field was found, which createNumbered() relies on.
std::string Animation::numberedName(const std::string& pattern, int number) {
    // Only a %d field (with an optional zero-padded width) is understood: the pattern is
    // filled by hand so that no other '%' can reach a printf.
    std::size_t percent = pattern.find('%');
    while (percent != std::string::npos) {
        std::size_t i = percent + 1;
        bool zeros = i < pattern.size() && pattern[i] == '0';
        if (zeros) {
            ++i;
        }
        int width = 0;
        // Reading stops once the width reaches two digits, which caps the padding at 99. In
        // "%123d" the 3 then stands where the d is expected, and the field is passed over.
        while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9' && width < 10) {
            width = width * 10 + (pattern[i] - '0');
            ++i;
        }
        if (i < pattern.size() && pattern[i] == 'd') {
            std::string digits = std::to_string(number < 0 ? -static_cast<long>(number) : number);
            if (static_cast<int>(digits.size()) < width) {
                digits.insert(0, static_cast<std::size_t>(width) - digits.size(),
                              zeros ? '0' : ' ');
            }
            // Built by appends: GCC 12 at -O3 misreads insert/operator+ here as overlapping
            // copies (-Wrestrict).
            std::string name = pattern.substr(0, percent);
            // The sign goes before the padding and is not counted in the width: "%03d" with -7
            // gives "-007".
            if (number < 0) {
                name.push_back('-');
            }
            name.append(digits);
            name.append(pattern, i + 1, std::string::npos);
            return name;
        }
        percent = pattern.find('%', percent + 1);
    }
    return "";
}

std::shared_ptr<Animation> Animation::createNumbered(const std::string& pattern, int first,
                                                     int last, float delay) {
    auto animation = create(delay);
    if (numberedName(pattern, first).empty()) {
        log("Animation: %s has no number field", pattern.c_str());
        return animation;
    }
    int step = first <= last ? 1 : -1;
    // Both ends are included and the range may run downwards: 3 to 1 loads 3, 2, 1. Leaving at
    // last before stepping keeps n from overflowing at the limits of int.
    for (int n = first;; n += step) {
        animation->addFrameWithFile(numberedName(pattern, n));
        if (n == last) {
            break;
        }
    }
    return animation;
}

void Animation::addFrame(std::shared_ptr<Texture> texture) {
    if (texture) {
        frames_.push_back(std::move(texture));
    }
}

bool Animation::addFrameWithFile(const std::string& file) {
    std::shared_ptr<Texture> texture = TextureCache::instance().addImage(file);
    if (!texture) {
        return false;
    }
    frames_.push_back(std::move(texture));
    return true;
}

}  // namespace engine
