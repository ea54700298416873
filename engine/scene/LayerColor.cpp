#include "engine/scene/LayerColor.h"

#include "engine/base/AutoreleasePool.h"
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
    setContentSize(Size(width, height));
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    return true;
}

}  // namespace eng
