/*
 * Draws one of the two scenes and lays a window-sized rectangle of the fade colour over it, both
 * chosen from the base class's progress.
 */
#include "engine/scene/TransitionFade.h"

#include <cmath>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace eng {

TransitionFade* TransitionFade::create(float duration, Scene* incoming, const Color3B& color) {
    return createWithInit<TransitionFade>(duration, incoming, color);
}

bool TransitionFade::init(float duration, Scene* incoming, const Color3B& color) {
    fadeColor_ = color;
    return TransitionScene::init(duration, incoming);
}

uint8_t TransitionFade::getFadeOpacity() const {
    float p = getProgress();
    // The cover peaks at progress 0.5, exactly where the shown scene switches, so the swap is
    // hidden; at 0.25 it is 0.5, giving opacity 128.
    float cover = p < 0.5f ? p * 2 : (1 - p) * 2;
    return static_cast<uint8_t>(std::lround(255 * cover));
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    Scene* shown = isShowingInScene() ? getInScene() : getOutScene();
    if (shown) shown->visit(renderer, parentToWorld);
    renderer.fillArea(parentToWorld, Director::getInstance()->getWinSize(),
                      Color4B(fadeColor_.r, fadeColor_.g, fadeColor_.b, getFadeOpacity()));
}

}  // namespace eng
