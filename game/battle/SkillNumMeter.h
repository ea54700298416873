#pragma once
// A row of marks, one filled mark for each companion skill use left.
#include <string>

#include "engine/scene/Node.h"

class SkillNumMeter : public eng::Node {
public:
    static constexpr int kMarksTag = 1;

    static SkillNumMeter* create(int maxNum, int skillNum);
    using eng::Node::init;
    virtual bool init(int maxNum, int skillNum);

    virtual int getmaxNum() const { return maxNum_; }
    virtual void setmaxNum(int n) { maxNum_ = n; }
    virtual int getskillNum() const { return skillNum_; }
    virtual void setskillNum(int n) { skillNum_ = n; }

    /// Stores `n` and redraws the marks.
    void setSkillNum(int n);
    /// "● " for each of the first n of maxNum marks, "◯ " for the rest.
    std::string getMarkString(int n) const;

private:
    int maxNum_ = 0;
    int skillNum_ = 0;
};
