#pragma once
// The hero's area weapon: an invisible rectangle just above the hero that, at every tick of the
// hero's weapon timer, plays its hit animation and hits every monster overlapping it.
#include <cstdint>

#include "engine/scene/Node.h"

class ArmEffect : public eng::Node {
public:
    static ArmEffect* create(int armId);
    using eng::Node::init;
    virtual bool init(int armId);

    virtual int getarmId() const { return armId_; }
    virtual void setarmId(int v) { armId_ = v; }
    virtual int getatackType() const { return atackType_; }
    virtual void setatackType(int v) { atackType_ = v; }
    virtual int64_t getatackPoint() const { return atackPoint_; }
    virtual void setatackPoint(int64_t v) { atackPoint_ = v; }
    virtual float getatackInterval() const { return atackInterval_; }
    virtual void setatackInterval(float v) { atackInterval_ = v; }

    /// Plays one hit animation at the centre of the area.
    void effectIn();
    /// Hits every monster whose screen rectangle meets the area.
    void checkCollision();

private:
    int armId_ = 0;
    int atackType_ = 0;
    int64_t atackPoint_ = 0;
    float atackInterval_ = 0;
};
