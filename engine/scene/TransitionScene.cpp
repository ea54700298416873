/*
 * Holds the two scenes of a transition and runs its clock. The outgoing scene must be set before
 * onEnter, which freezes it and enters the incoming one; advance then adds time until the Director
 * is asked to finish.
 */
#include "engine/scene/TransitionScene.h"

#include <algorithm>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace eng {

TransitionScene* TransitionScene::create(float duration, Scene* incoming) {
    return createWithInit<TransitionScene>(duration, incoming);
}

bool TransitionScene::init(float duration, Scene* incoming) {
    if (!incoming) {
        ENG_LOGE("TransitionScene::create: the incoming scene is null (a failed create?)");
        return false;
    }
    // Transitions cannot be nested, so this fails before any member is set.
    if (dynamic_cast<TransitionScene*>(incoming)) {
        ENG_LOGE("TransitionScene::create: the incoming scene is itself a transition");
        return false;
    }
    in_ = incoming;
    duration_ = std::max(0.0f, duration);
    return Scene::init();
}

float TransitionScene::getProgress() const {
    // A zero duration counts as complete, which also avoids dividing by zero.
    if (duration_ <= 0) return 1;
    return static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0));
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (out_) {
        // The outgoing scene hears of its exit before it is frozen.
        out_->onExitTransitionDidStart();
        out_->setFrozenRecursively(true);
    }
    in_->onEnter();
}

void TransitionScene::advance(float dt) {
    elapsed_ += dt;
    // The tolerance lets summed frame steps that fall just short still end on the expected frame.
    if (elapsed_ + kTimeEpsilon >= duration_) Director::getInstance()->finishTransition(this);
}

void TransitionScene::releaseScenes() {
    out_ = nullptr;
    // The incoming scene is handed to the Director, which holds it from now on.
    in_ = nullptr;
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (in_) in_->visit(renderer, parentToWorld);
}

}  // namespace eng
