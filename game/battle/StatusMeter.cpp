/*
 * Builds a bar from two sprites, a frame and a fill above it, and scales the fill to show a value
 * against a maximum. Creation and both ways of changing the value take the same path: the value
 * becomes a percentage, and the percentage sets the fill's horizontal scale and position. The
 * plain setters in the header only store their field, so the picture changes on the next addPoint
 * or setPoint.
 */
#include "battle/StatusMeter.h"

#include <cstdio>

#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Spawn.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Sprite.h"

StatusMeter* StatusMeter::create(int kind, int64_t maximum, int64_t current) {
    auto* meter = new StatusMeter();
    // A failed init gives the object up here, so the caller gets null and not a bar without its
    // sprites.
    if (!meter->initWithMeterVer(kind, maximum, current)) {
        meter->release();
        return nullptr;
    }
    meter->autorelease();
    return meter;
}

float StatusMeter::percentOf(int64_t value) const {
    // A zero maximum would divide by zero; such a bar shows empty.
    if (meterMaxPoint_ == 0) return 0.0f;
    // Both sides become doubles before the division, because integer division would drop the
    // fraction: 30 of 200 gives 15 here, not 0.
    return static_cast<float>(static_cast<double>(value) / static_cast<double>(meterMaxPoint_) * 100.0);
}

bool StatusMeter::initWithMeterVer(int kind, int64_t maximum, int64_t current) {
    if (!eng::Node::init()) return false;
    meterVer_ = kind;
    meterMaxPoint_ = maximum;
    meterStatusPoint_ = current;
    meterPercent_ = percentOf(current);
    char name[64];
    snprintf(name, sizeof name, "MeterMax_%d.png", kind);
    eng::Sprite* fill = eng::Sprite::create(name);
    snprintf(name, sizeof name, "MeterFrame_%d.png", kind);
    eng::Sprite* frame = eng::Sprite::create(name);
    if (!fill || !frame) return false;
    addChild(fill, 2, kFillTag);
    addChild(frame, 1, kFrameTag);
    setContentSize(fill->getContentSize());
    showPercent(meterPercent_, false);
    return true;
}

void StatusMeter::showPercent(float percent, bool animate) {
    auto* fill = getChildByTag(kFillTag);
    if (!fill) return;
    const float w = fill->getContentSize().width;
    // With w = 200 and 25 percent, fraction is 0.25 and x is 25 - 100 = -75, so the 50 wide fill
    // spans -100 to -50.
    const float fraction = percent * 0.01f;
    // The left edge stays at -w/2 whatever the fill.
    const float x = 0.5f * w * fraction - 0.5f * w;
    if (!animate) {
        fill->setScaleX(fraction);
        fill->setPosition(x, fill->getPositionY());
        return;
    }
    // Scale and position run together over the same half second, which holds the left edge in
    // place while the bar changes.
    fill->runAction(eng::Spawn::create(eng::ScaleTo::create(0.5f, fraction, 1.0f),
                                       eng::MoveTo::create(0.5f, eng::Vec2(x, fill->getPositionY()))));
}

// Only the percentage is clamped, not the stored sum: with a maximum of 100, adding 30 to 90
// stores 120 and shows 100. A zero maximum counts as 0 percent and so returns true.
bool StatusMeter::addPoint(int64_t delta, bool animate) {
    meterStatusPoint_ += delta;
    float percent = percentOf(meterStatusPoint_);
    bool atEnd = false;
    if (percent <= 0) {
        percent = 0;
        atEnd = true;
    } else if (percent >= 100) {
        percent = 100;
        atEnd = true;
    }
    showPercent(percent, animate);
    meterPercent_ = percent;
    return atEnd;
}

// Unlike addPoint, a full bar returns false here, and 150 of 100 is drawn at scale 1.5.
bool StatusMeter::setPoint(int64_t value, bool animate) {
    meterStatusPoint_ = value;
    float percent = percentOf(value);
    bool empty = false;
    if (percent <= 0) {
        percent = 0;
        empty = true;
    }
    showPercent(percent, animate);
    meterPercent_ = percent;
    return empty;
}
