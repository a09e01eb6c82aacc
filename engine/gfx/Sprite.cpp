/*
 * Shows a texture, or a rectangle of one, as a node of the scene. Both picture-taking init()
 * overloads and the file-name form of setTexture() end in setTexture(shared_ptr), which keeps
 * texture, rectangle and content size in step. draw() hands those three to the renderer as one
 * quad.
 */
#include "engine/gfx/Sprite.h"

#include "engine/gfx/Renderer.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/TextureCache.h"

namespace engine {

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

std::shared_ptr<Sprite> Sprite::create() {
    return makeNode<Sprite>();
}

std::shared_ptr<Sprite> Sprite::create(const std::string& file) {
    return makeNode<Sprite>(file);
}

std::shared_ptr<Sprite> Sprite::createWithTexture(std::shared_ptr<Texture> texture) {
    return makeNode<Sprite>(std::move(texture));
}

bool Sprite::init(const std::string& file) {
    // The cache has already logged a missing picture; the sprite stays, empty.
    setTexture(file);
    return true;
}

bool Sprite::init(std::shared_ptr<Texture> texture) {
    setTexture(std::move(texture));
    return true;
}

void Sprite::setTexture(std::shared_ptr<Texture> texture) {
    Size size = texture ? texture->size() : Size();
    Rect whole(0, 0, size.width, size.height);
    // Frame animations set the same picture again and again; that is no change.
    if (texture == texture_ && rect_ == whole && getContentSize() == size) {
        // Not reached once setTextureRect() has narrowed the sprite to a part, so setting the same
        // picture again brings the whole of it back.
        return;
    }
    texture_ = std::move(texture);
    rect_ = whole;
    setContentSize(size);
    markDirty();
}

void Sprite::setTexture(const std::string& file) {
    setTexture(TextureCache::instance().addImage(file));
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    setContentSize(rect.size);
    markDirty();
}

void Sprite::draw(Renderer& renderer, const AffineTransform& toDesign, float opacity) {
    Size size = getContentSize();
    // The rectangle and the content size are tested apart because they may differ; the renderer
    // then stretches the rectangle to the content size.
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0 || size.width <= 0 ||
        size.height <= 0 || opacity <= 0) {
        return;
    }
    Color3B color = getColor();
    // Adding 0.5 rounds to the nearest step: opacity 0.5 gives 127.5 + 0.5, so 128.
    Color4B tint{color.r, color.g, color.b, static_cast<std::uint8_t>(opacity * 255.0f + 0.5f)};
    renderer.drawTexture(*texture_, rect_, size, toDesign, tint, isFlippedX(), isFlippedY());
}

}  // namespace engine
