#include "battle/ExpLabel.h"

#include <cstdio>

#include "battle/ScaleLabelBMFont.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/AutoreleasePool.h"

ExpLabel* ExpLabel::create(int64_t maxExp, int64_t exp) { return eng::createWithInit<ExpLabel>(maxExp, exp); }

bool ExpLabel::init(int64_t maxExp, int64_t exp) {
    limitWidth_ = 0;  // no squeeze before the fields are set
    if (!eng::LabelBMFont::initWithString("", "LevelUp_En.fnt", 0, eng::TextAlignment::Left)) return false;
    limitWidth_ = 300.0f;
    currentScale_ = 0.92f;
    addExp_ = 0;
    cycleCnt_ = 0;
    setPoint(maxExp, exp);
    return true;
}

void ExpLabel::show(int64_t value) {
    char text[64];
    snprintf(text, sizeof text, "%lld / %lld", static_cast<long long>(value), static_cast<long long>(maxExp_));
    setString(text);
}

void ExpLabel::setPoint(int64_t maxExp, int64_t exp) {
    // The pair given wins over a count still running.
    stopActionByTag(kCountActionTag);
    counting_ = false;
    maxExp_ = maxExp;
    exp_ = exp;
    show(exp_);
}

void ExpLabel::addPoint(int64_t n) {
    // A count still running is credited at once, so that no amount is lost or added twice.
    if (counting_) {
        stopActionByTag(kCountActionTag);
        exp_ += addExp_;
    }
    counting_ = true;
    cycleCnt_ = 0;
    addExp_ = n;
    cycle();
}

void ExpLabel::cycle() {
    ++cycleCnt_;
    if (cycleCnt_ >= kCycles) {
        counting_ = false;
        exp_ += addExp_;
        show(exp_);
        return;
    }
    // The steps in between are computed in single precision and truncated.
    const float shown = static_cast<float>(exp_) + static_cast<float>(addExp_) * static_cast<float>(cycleCnt_) / kCycles;
    show(static_cast<int64_t>(shown));
    eng::Action* next =
        runAction(eng::Sequence::create(eng::DelayTime::create(kCycleDelay), eng::CallFunc::create([this] { cycle(); })));
    next->setTag(kCountActionTag);
}

void ExpLabel::updateLabel() {
    eng::LabelBMFont::updateLabel();
    ScaleLabelBMFont::applyWidthLimit(*this, limitWidth_, currentScale_);
}
