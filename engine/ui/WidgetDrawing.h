#pragma once

#include <memory>
#include <string>

#include "engine/core/Types.h"
#include "engine/gfx/TextStyle.h"

namespace engine {

class Label;
class Renderer;
class Texture;

// Small drawing steps the widgets share: a picture stretched over a node-space box, and
// the transform of a box scaled about its centre (the pressed look of a button).
namespace widget_drawing {

// toDesign followed by a move of the origin to `offset` (node space).
AffineTransform offsetBy(const AffineTransform& toDesign, Vec2 offset);
// The transform that draws a box of `size` scaled by `scale` about the box's centre.
AffineTransform scaledAboutCentre(const AffineTransform& toDesign, Size size, float scale);
// Draws the whole picture over (0, 0, quad.width, quad.height) with the node's colour.
void drawPicture(Renderer& renderer, const Texture& texture, Size quad,
                 const AffineTransform& toDesign, Color3B color, float opacity);

// A TrueType label in the font (or the default font when empty). With no font at all the
// label stays empty and silent, so widgets that never show a text log nothing.
std::shared_ptr<Label> makeLabel(const std::string& text, const std::string& fontFile, float size,
                                 Size dimensions, TextHAlignment hAlign, TextVAlignment vAlign);

}  // namespace widget_drawing
}  // namespace engine
