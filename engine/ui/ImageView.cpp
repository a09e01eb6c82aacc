/*
 * Shows one cached texture as a widget, at the texture's own size or stretched to a given content
 * size. loadTexture swaps the texture and has the widget adapt its size, and draw paints into
 * whatever content size results.
 */
#include "engine/ui/ImageView.h"

#include "engine/gfx/Texture.h"
#include "engine/gfx/TextureCache.h"
#include "engine/ui/WidgetDrawing.h"

namespace engine {

ImageView::ImageView() {
    // isScale9Enabled reads this flag inverted, so a new view reports false until a size of its
    // own is asked for.
    ignoreSize_ = true;
}

std::shared_ptr<ImageView> ImageView::create() {
    return makeNode<ImageView>();
}

std::shared_ptr<ImageView> ImageView::create(const std::string& file) {
    return makeNode<ImageView>(file);
}

bool ImageView::init() {
    return Widget::init();
}

bool ImageView::init(const std::string& file) {
    if (!init()) {
        return false;
    }
    // A missing picture is logged by the cache; the view stays, empty.
    loadTexture(file);
    return true;
}

bool ImageView::loadTexture(const std::string& file) {
    file_ = file;
    texture_ = file.empty() ? nullptr : TextureCache::instance().addImage(file);
    // Comes after the assignment because getVirtualRendererSize reads texture_; without a texture
    // that size is zero.
    adaptToRendererSize();
    markDirty();
    return texture_ != nullptr;
}

void ImageView::setScale9Enabled(bool enabled) {
    ignoreContentAdaptWithSize(!enabled);
}

Size ImageView::getVirtualRendererSize() const {
    return texture_ ? texture_->size() : Size();
}

void ImageView::draw(Renderer& renderer, const AffineTransform& toDesign, float opacity) {
    if (texture_) {
        widget_drawing::drawPicture(renderer, *texture_, getContentSize(), toDesign, getColor(),
                                    opacity);
    }
}

}  // namespace engine
