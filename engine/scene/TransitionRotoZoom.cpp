#include "engine/scene/TransitionRotoZoom.h"

#include "engine/base/AutoreleasePool.h"

namespace eng {

TransitionRotoZoom* TransitionRotoZoom::create(float duration, Scene* incoming) {
    return createWithInit<TransitionRotoZoom>(duration, incoming);
}

float TransitionRotoZoom::away() const {
    float p = getProgress();
    return p < 0.5f ? p * 2 : (1 - p) * 2;
}

float TransitionRotoZoom::getSceneScale() const { return 1.0f + (0.001f - 1.0f) * away(); }

float TransitionRotoZoom::getSceneRotation() const { return 720.0f * away(); }

}  // namespace eng
