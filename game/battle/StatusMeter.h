#pragma once
// A horizontal bar filled in proportion to a 64-bit value against a 64-bit maximum, with an
// optional animated change. Kinds pick the picture set.
#include <cstdint>

#include "engine/scene/Node.h"

enum kMeterVers : int {
    kMeterVerEnemy = 0,   // enemy hit points, companion skill time
    kMeterVerPlayer = 1,  // the hero's hit points
    kMeterVerMenuExp = 2,
    kMeterVerResultExp = 3,
};

class StatusMeter : public eng::Node {
public:
    static constexpr int kFrameTag = 2;
    static constexpr int kFillTag = 3;

    static StatusMeter* create(int kind, int64_t maximum, int64_t current);
    virtual bool initWithMeterVer(int kind, int64_t maximum, int64_t current);
    /// Adds `delta` to the value; true when the bar reached 0 % or 100 % (clamped there).
    virtual bool addPoint(int64_t delta, bool animate);
    /// Sets the value; true when the bar is at 0 % (raised to 0; no upper clamp).
    virtual bool setPoint(int64_t value, bool animate);

    virtual int getMeterVer() const { return meterVer_; }
    virtual void setMeterVer(int v) { meterVer_ = v; }
    virtual float getMeterPercent() const { return meterPercent_; }
    virtual void setMeterPercent(float p) { meterPercent_ = p; }
    virtual int64_t getMeterMaxPoint() const { return meterMaxPoint_; }
    virtual void setMeterMaxPoint(int64_t v) { meterMaxPoint_ = v; }
    virtual int64_t getMeterStatusPoint() const { return meterStatusPoint_; }
    virtual void setMeterStatusPoint(int64_t v) { meterStatusPoint_ = v; }

private:
    float percentOf(int64_t value) const;
    void showPercent(float percent, bool animate);

    int meterVer_ = 0;
    float meterPercent_ = 0;
    int64_t meterMaxPoint_ = 0;
    int64_t meterStatusPoint_ = 0;
};
