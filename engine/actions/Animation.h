#pragma once
// A list of sprite frames shown one after another, each for `delayPerUnit` seconds, `loops`
// times. Frames are retained when the sprite-frame class is a Ref (it is, once the drawing
// code provides it); the animation itself only needs the opaque pointer.
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace eng {

class SpriteFrame;

class Animation : public Ref {
  public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay,
                                             unsigned loops = 1);
    bool init(const std::vector<SpriteFrame*>& frames, float delay, unsigned loops);

    void addSpriteFrame(SpriteFrame* frame);
    const std::vector<SpriteFrame*>& getFrames() const { return frames_; }
    void setDelayPerUnit(float delay) { delayPerUnit_ = delay; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    unsigned getLoops() const { return loops_; }
    /// When set, Animate puts back the frame shown before it started once it ends.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    /// Frames × delay × loops, in seconds.
    float getDuration() const;

  private:
    std::vector<SpriteFrame*> frames_;
    std::vector<RefPtr<Ref>> retained_;
    float delayPerUnit_ = 0.1f;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

}  // namespace eng
