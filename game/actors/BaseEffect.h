#pragma once
// A one-shot frame animation from an atlas ("<name>.plist" with frames "<name>_<i>.png"): it plays
// once, runs its completion action and removes itself. Weapon hit animations also carry the size
// of the area their hit covers.
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Sprite.h"

namespace eng {
class FiniteTimeAction;
}

class BaseEffect : public eng::Sprite {
public:
    ~BaseEffect() override;
    bool init() override;

    /// Plays at the current position.
    virtual void effect();
    virtual eng::Size getAtackSize() const { return atackSize_; }
    virtual void setAtackSize(const eng::Size& size) { atackSize_ = size; }

    /// Moves to `point` (in the parent's space) and plays.
    void effectInPosition(const eng::Vec2& point);
    /// Plays at the centre of the parent's content size.
    void effectInCenter();
    /// Frame count times frame delay, in seconds.
    float getAnimationTime() const;
    /// Runs after the last frame, before the effect removes itself (default: a 0.01 s delay).
    void setCallBack(eng::FiniteTimeAction* action);

    const std::string& getPictureName() const { return pictureName_; }
    int getFrameCount() const { return frameCount_; }
    float getFrameDelay() const { return frameDelay_; }
    void setFrameDelay(float delay) { frameDelay_ = delay; }

protected:
    BaseEffect(const char* pictureName, int frameCount, float frameDelay, float atackWidthFactor = 0,
               float atackHeightFactor = 0);

private:
    std::string pictureName_;
    int frameCount_ = 1;
    float frameDelay_ = 0.1f;
    eng::RefPtr<eng::FiniteTimeAction> callBack_;
    eng::Size atackSize_;
    float atackWidthFactor_ = 0;   // weapon hits: the hit area as a share of the first frame
    float atackHeightFactor_ = 0;
};
