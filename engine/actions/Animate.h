#pragma once
// Plays an Animation on the target through Node::setDisplayFrameForAnimation (sprites show
// the frame; other nodes ignore it). Frame k of n is shown from k/n of each loop on.
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animation.h"

namespace eng {

class Animate : public ActionInterval {
  public:
    static Animate* create(Animation* animation);
    bool init(Animation* animation);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Animation* getAnimation() const { return animation_.get(); }

  private:
    RefPtr<Animation> animation_;
    SpriteFrame* originalFrame_ = nullptr;
    long shownIndex_ = -1;
};

}  // namespace eng
