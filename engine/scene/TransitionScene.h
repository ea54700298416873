#pragma once
// A scene that shows the way from the running scene to an incoming one over a duration.
// While it runs, the incoming scene has entered and is what Director::getRunningScene()
// returns, the outgoing scene is frozen (no timers, actions) and no touch is delivered. When
// the time is up the outgoing scene exits and the incoming one gets
// onEnterTransitionDidFinish. Subclasses only differ in how the two scenes are drawn.
#include "engine/scene/Scene.h"

namespace eng {

class TransitionScene : public Scene {
  public:
    static TransitionScene* create(float duration, Scene* incoming);
    bool init(float duration, Scene* incoming);

    Scene* getInScene() const { return in_.get(); }
    /// The scene that was running when the transition started (null when there was none).
    Scene* getOutScene() const { return out_.get(); }
    float getDuration() const { return duration_; }
    /// 0 at the start, 1 at the end.
    float getProgress() const;

    void onEnter() override;
    /// Shows the incoming scene; subclasses draw the way between the two scenes.
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

    // Used by the Director.
    void setOutScene(Scene* out) { out_ = out; }
    /// Advances the transition's own clock; ends it when the duration is reached.
    void advance(float dt);
    void releaseScenes();

  private:
    RefPtr<Scene> in_;
    RefPtr<Scene> out_;
    float duration_ = 0;
    double elapsed_ = 0;
};

}  // namespace eng
