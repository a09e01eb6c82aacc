/*
 * Puts a hidden image view at a share of its parent's size and later shows it for a word, but only
 * when the file named after that word loads.
 */
#include "scenes/learn/WordPicture.h"

#include <cctype>
#include <memory>

#include "engine/core/Node.h"
#include "engine/ui/ImageView.h"

engine::ImageView* WordPicture::attach(engine::Node* parent, const std::string& name, float fx,
                                       float fy, float scale) {
    if (!parent) {
        return nullptr;
    }
    auto view = engine::ImageView::create();
    view->setName(name);
    const engine::Size size = parent->getContentSize();
    view->setPosition(size.width * fx, size.height * fy);
    view->setScale(scale);
    view->setVisible(false);
    // The pointer is taken before the move and handed out without ownership.
    engine::ImageView* shown = view.get();
    parent->addChild(std::move(view));
    return shown;
}

void WordPicture::show(engine::ImageView* view, const std::string& word) {
    if (!view) {
        return;
    }
    view->setVisible(!word.empty() && view->loadTexture(fileFor(word)));
}

std::string WordPicture::fileFor(const std::string& word) {
    std::string name = "word_";
    for (char c : word) {
        if (c == ' ') {
            name += '_';
        } else if (c != '\'') {
            // std::tolower is undefined for negative values, so the char goes through unsigned
            // char first.
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return name + ".png";
}
