/*
 * Draws one scene at a time through an extra transform placed between it and the parent. A single
 * triangular curve over the progress drives both scale and rotation, so the scenes swap when the
 * picture is smallest.
 */
#include "engine/scene/TransitionRotoZoom.h"

#include <cmath>
#include <numbers>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace eng {

TransitionRotoZoom* TransitionRotoZoom::create(float duration, Scene* incoming) {
    return createWithInit<TransitionRotoZoom>(duration, incoming);
}

float TransitionRotoZoom::away() const {
    // Progress 0.25 and 0.75 both give 0.5, which means scale 0.5005 and rotation 360 degrees.
    float p = getProgress();
    return p < 0.5f ? p * 2 : (1 - p) * 2;
}

float TransitionRotoZoom::getSceneScale() const { return 1.0f + (0.001f - 1.0f) * away(); }

float TransitionRotoZoom::getSceneRotation() const { return 720.0f * away(); }

void TransitionRotoZoom::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    Scene* shown = isShowingInScene() ? getInScene() : getOutScene();
    if (!shown) return;
    const Size win = Director::getInstance()->getWinSize();
    const float cx = win.width / 2, cy = win.height / 2;
    const double radians = getSceneRotation() * std::numbers::pi / 180.0;
    const float s = getSceneScale();
    const float cs = static_cast<float>(std::cos(radians)),
                sn = static_cast<float>(std::sin(radians));
    // p -> centre + R(S(p - centre)), R clockwise as node rotations are.
    AffineTransform t;
    t.a = cs * s;
    t.b = -sn * s;
    t.c = sn * s;
    t.d = cs * s;
    // The translation keeps the centre fixed: with no rotation, scale 0.5 and cx 160, tx is 160 -
    // 80 = 80.
    t.tx = cx - (t.a * cx + t.c * cy);
    t.ty = cy - (t.b * cx + t.d * cy);
    shown->visit(renderer, t.then(parentToWorld));
}

}  // namespace eng
