#pragma once
// A label showing "current / maximum" whose current value counts up in 16 steps of 0.03 s.
#include <cstdint>

#include "engine/render/LabelBMFont.h"

class ExpLabel : public eng::LabelBMFont {
public:
    static constexpr int kCycles = 16;
    static constexpr float kCycleDelay = 0.03f;
    /// Tag of the delay-and-step action of a running count.
    static constexpr int kCountActionTag = 0x45584c;

    static ExpLabel* create(int64_t maxExp, int64_t exp);
    using eng::LabelBMFont::init;
    virtual bool init(int64_t maxExp, int64_t exp);

    virtual float getlimitWidth() const { return limitWidth_; }
    virtual void setlimitWidth(float v) { limitWidth_ = v; }
    virtual float getcurrentScale() const { return currentScale_; }
    virtual void setcurrentScale(float v) { currentScale_ = v; }
    virtual int64_t getmaxExp() const { return maxExp_; }
    virtual void setmaxExp(int64_t v) { maxExp_ = v; }
    virtual int64_t getexp() const { return exp_; }
    virtual void setexp(int64_t v) { exp_ = v; }
    virtual int64_t getaddExp() const { return addExp_; }
    virtual void setaddExp(int64_t v) { addExp_ = v; }
    virtual int getcycleCnt() const { return cycleCnt_; }
    virtual void setcycleCnt(int v) { cycleCnt_ = v; }

    /// Shows the pair at once.
    void setPoint(int64_t maxExp, int64_t exp);
    /// Counts the shown value up by `n` in 16 steps of 0.03 s; `exp` takes the new value at the
    /// last step. A count still running is first credited in full.
    void addPoint(int64_t n);

protected:
    void updateLabel() override;

private:
    void cycle();
    void show(int64_t value);

    float limitWidth_ = 300.0f;
    float currentScale_ = 0.92f;
    int64_t maxExp_ = 0;
    int64_t exp_ = 0;
    int64_t addExp_ = 0;
    int cycleCnt_ = 0;
    bool counting_ = false;  // a count has started and not reached its last step
};
