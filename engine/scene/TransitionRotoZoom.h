#pragma once
// The outgoing scene spins twice and shrinks to nothing during the first half; the incoming
// scene spins back and grows to full size during the second half. Both turn about the
// window's centre.
#include "engine/scene/TransitionScene.h"

namespace eng {

class TransitionRotoZoom : public TransitionScene {
  public:
    static TransitionRotoZoom* create(float duration, Scene* incoming);
    bool init(float duration, Scene* incoming) { return TransitionScene::init(duration, incoming); }

    bool isShowingInScene() const { return getProgress() >= 0.5f; }
    /// Scale of the scene shown now: 1 → 0.001 over the first half, 0.001 → 1 over the second.
    float getSceneScale() const;
    /// Rotation (degrees, clockwise) of the scene shown now: 0 → 720, then 720 → 0.
    float getSceneRotation() const;

    /// The scene shown now, turned and scaled about the window's centre.
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

  private:
    /// How far the shown scene is from its full-size pose: 0 at either end, 1 at the middle.
    float away() const;
};

}  // namespace eng
