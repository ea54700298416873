#pragma once
// A monster's shot: flies in a straight line for 2 s and hurts the hero on contact.
#include "engine/render/Sprite.h"

/// 0 right, 3 straight down, 6 left; each step turns 30 degrees clockwise.
using shotDirection = int;

class EnemyShot : public eng::Sprite {
public:
    static EnemyShot* create(int atackType, int atackPoint);
    using eng::Sprite::init;
    virtual bool init(int atackType, int atackPoint);

    virtual int getatackPoint() const { return atackPoint_; }
    virtual void setatackPoint(int v) { atackPoint_ = v; }

    /// Starts the per-frame hit test and the flight.
    void shot(shotDirection direction);
    void move(shotDirection direction);
    void checkCollision();

    void update(float dt) override;

private:
    int atackPoint_ = 0;
};
