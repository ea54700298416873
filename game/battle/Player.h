#pragma once
// The hero of a battle. The player only steers it sideways; by itself it walks in place, attacks
// on the equipped weapon's timer, tests every frame for monsters (which hurt it and knock the
// field back) and treasure boxes (which open), walks up to the boss and bounces off it, and
// plays the walk to the gate after the boss is beaten. It also carries the two ten-second boosts.
#include "engine/base/RefPtr.h"
#include "engine/render/Sprite.h"

class ArmEffect;
class FlightAtackEffect;

/// The widest the hero may be drawn, in design units.
extern float PlayerFrameSize;

/// Which row of the hero's sprite sheet is shown; 3 while running up.
using PlayerDirection = int;
/// 0: the weapon strikes an area above the hero; 1: it fires projectiles.
using PlayerAtackVer = int;

class Player : public eng::Sprite {
public:
    static Player* create(int version, PlayerDirection direction, bool animate, bool isBoss);
    using eng::Sprite::init;
    virtual bool init(int version, PlayerDirection direction, bool animate, bool isBoss);

    virtual int getVersion() const { return version_; }
    virtual void setVersion(int v) { version_ = v; }
    virtual PlayerDirection getdiraction() const { return diraction_; }
    virtual void setdiraction(PlayerDirection d) { diraction_ = d; }
    virtual PlayerAtackVer getatackVer() const { return atackVer_; }
    virtual void setatackVer(PlayerAtackVer v) { atackVer_ = v; }
    virtual ArmEffect* getatackEffect() const { return atackEffect_; }
    virtual void setatackEffect(ArmEffect* e) { atackEffect_ = e; }
    virtual bool getisCollision() const { return isCollision_; }
    virtual void setisCollision(bool b) { isCollision_ = b; }
    virtual bool getisBoss() const { return isBoss_; }
    virtual void setisBoss(bool b) { isBoss_ = b; }
    virtual bool getisDoubleAtack() const { return isDoubleAtack_; }
    virtual void setisDoubleAtack(bool b) { isDoubleAtack_ = b; }
    virtual bool getisDoubleGold() const { return isDoubleGold_; }
    virtual void setisDoubleGold(bool b) { isDoubleGold_ = b; }
    virtual bool getisActive() const { return isActive_; }
    virtual void setisActive(bool b) { isActive_ = b; }

    /// Start and stop everything the hero does by itself (weapon, collisions, boss walk).
    void activate();
    void activateStop();

    /// The weapon timer; `factor` scales the weapon's interval (0.5 during double attack).
    void atackStart(float factor);
    void atackEnd();
    void atack();

    void checkStart();
    void checkEnd();
    void checkCollision();

    void moveStart();
    void moveStop();
    void move(float dt);

    /// Bounce back from the boss, then walk up again.
    void clash();
    void resumeCollinsion();

    /// The hit flash (the hit points are the battle scene's).
    void recieveDamage();

    void animateStart();
    void animateStop();

    void doubleAtackStart();
    void doubleAtackEnd();
    void doubleGoldStart();
    void doubleGoldEnd();

    /// Replaces the field scene by the boss scene of the same stage.
    void bossStageTransration();

    /// The walk after the boss is beaten; `seconds` is how long the boss takes to die.
    void bossClear(float seconds);
    void bossClearAfter();
    void bossClearAfterAfter();

private:
    int equippedArmId() const;

    int version_ = 0;
    PlayerDirection diraction_ = 3;
    PlayerAtackVer atackVer_ = 1;
    ArmEffect* atackEffect_ = nullptr;  // a child of the hero while the area weapon is on
    int atackArmId_ = 0;  // the weapon the running attack timer fires; read once at its start
    // The projectile weapon's first shot, made at the start: the later shots copy its values
    // (the weapon's rows do not change during a battle) instead of reading them per shot.
    eng::RefPtr<FlightAtackEffect> shotModel_;
    bool isCollision_ = true;
    bool isBoss_ = false;
    bool isDoubleAtack_ = false;
    bool isDoubleGold_ = false;
    bool isActive_ = false;
};
