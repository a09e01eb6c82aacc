#pragma once

#include <string>

namespace engine {
class ImageView;
class Node;
}  // namespace engine

// The picture of a word on a learning screen (word card, meaning choice): one image view
// in the screen's layout that shows "word_<word>.png" for each word in turn, and hides
// itself for a word without a picture (a word of another book in the new-word book).
class WordPicture {
  public:
    // Adds a hidden view named `name` to `parent`, its middle at the shares fx, fy of the
    // parent's size, drawn at `scale`; nullptr without a parent.
    static engine::ImageView* attach(engine::Node* parent, const std::string& name, float fx,
                                     float fy, float scale);
    // Shows the word's picture in the view (nothing without a view).
    static void show(engine::ImageView* view, const std::string& word);
    // The picture's file: small letters, spaces as '_', apostrophes left out
    // ("Ice cream" → "word_ice_cream.png", "I'm fine" → "word_im_fine.png").
    static std::string fileFor(const std::string& word);
};
