/*
 * Shows a count as a row of filled and hollow marks in one label, which setSkillNum finds by its
 * tag and rewrites in place.
 */
#include "battle/SkillNumMeter.h"

#include "battle/ScaleLabelBMFont.h"
#include "engine/base/AutoreleasePool.h"

SkillNumMeter* SkillNumMeter::create(int maxNum, int skillNum) {
    return eng::createWithInit<SkillNumMeter>(maxNum, skillNum);
}

bool SkillNumMeter::init(int maxNum, int skillNum) {
    if (!eng::Node::init()) return false;
    maxNum_ = maxNum;
    skillNum_ = skillNum;
    auto* marks = ScaleLabelBMFont::create(getMarkString(skillNum), "Yellow_Eisu.fnt", 100, 0.4f);
    if (!marks) return false;
    marks->setAlignment(eng::TextAlignment::Left);
    marks->setAnchorPoint(eng::Vec2(0, 0.5f));
    addChild(marks, 1, kMarksTag);
    return true;
}

std::string SkillNumMeter::getMarkString(int n) const {
    std::string text;
    // With maxNum_ 3 and n 1 this gives one filled and two hollow marks; n above the maximum fills
    // all, zero or less none.
    for (int i = 0; i < maxNum_; ++i) text += i < n ? "● " : "◯ ";
    return text;
}

void SkillNumMeter::setSkillNum(int n) {
    skillNum_ = n;
    if (auto* marks = dynamic_cast<ScaleLabelBMFont*>(getChildByTag(kMarksTag))) marks->setString(getMarkString(n));
}
