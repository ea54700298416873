#pragma once
// A projectile of the hero's weapon (attack versions above 12) or of a companion's volley: it
// flies to the top of the screen in 0.5 s and hits the monsters it touches, then vanishes.
#include <cstdint>

#include "engine/render/Sprite.h"

/// Only weapon 8's flight bends with it; every caller passes 1 (straight up).
using flightDirection = int;

class FlightAtackEffect : public eng::Sprite {
public:
    static FlightAtackEffect* create(int armId);
    /// A new projectile of the same weapon as `model`, with its attack values, without
    /// reading the weapon's rows again.
    static FlightAtackEffect* createLike(const FlightAtackEffect& model);
    using eng::Sprite::init;
    virtual bool init(int armId);
    virtual bool init(const FlightAtackEffect& model);

    virtual int getarmId() const { return armId_; }
    virtual void setarmId(int v) { armId_ = v; }
    virtual int getatackType() const { return atackType_; }
    virtual void setatackType(int v) { atackType_ = v; }
    virtual int64_t getatackPoint() const { return atackPoint_; }
    virtual void setatackPoint(int64_t v) { atackPoint_ = v; }
    /// 0 for the hero's projectiles; else the damage in percent of the target's maximum hit points.
    virtual float getatackPercent() const { return atackPercent_; }
    virtual void setatackPercent(float v) { atackPercent_ = v; }
    virtual float getatackInterval() const { return atackInterval_; }
    virtual void setatackInterval(float v) { atackInterval_ = v; }

    /// Launches the projectile and starts its per-frame hit test.
    void Flight(flightDirection direction);
    void checkCollision();

    void update(float dt) override;

private:
    int armId_ = 0;
    int atackType_ = 0;
    int64_t atackPoint_ = 0;
    float atackPercent_ = 0;
    float atackInterval_ = 0;
};
