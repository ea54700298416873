/*
 * Builds a layer with a size and colour of its own and fills its content rectangle when the node
 * is visited.
 */
#include "engine/scene/LayerColor.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace eng {

LayerColor* LayerColor::create(const Color4B& color) {
    Size size = Director::getInstance()->getWinSize();
    return create(color, size.width, size.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createWithInit<LayerColor>(color, width, height);
}

bool LayerColor::init(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    // Layer::init has just set the window size; this replaces it, so it must come second.
    setContentSize(Size(width, height));
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& toWorld) {
    const Color3B& c = getColor();
    // Colour and opacity are read at each draw, so later setColor or setOpacity calls show in the
    // next one.
    renderer.fillArea(toWorld, getContentSize(), Color4B(c.r, c.g, c.b, getOpacity()));
}

}  // namespace eng
