#pragma once
// A monster on the field, or the stage's boss. Placed up front from a row of the enemy table and
// activated when the stage starts: it shoots on a timer, takes hits from the hero's weapon and
// the companion's skills, pays its gold and experience into the run once when it dies, and
// removes itself once scrolled off the bottom. A boss shoots in fans and its death clears the
// stage.
#include <cstdint>

#include "engine/base/RefPtr.h"
#include "engine/render/Sprite.h"

class EnemyData;

/// The widest a normal enemy may appear on screen.
extern float EnemyFrameSize;

class Enemy : public eng::Sprite {
public:
    static constexpr int kMeterTag = 2;
    /// The widest the gold a defeated monster shows may be on screen: monsters stand in
    /// columns 44 units apart, and the amounts of neighbours dying together stay apart.
    static constexpr float kGoldLabelWidth = 40.0f;
    /// The gold's scale when it is narrower than that.
    static constexpr float kGoldLabelScale = 0.7f;

    static Enemy* create(EnemyData* row);
    using eng::Sprite::init;
    virtual bool init(EnemyData* row);

    virtual int gethitPoint() const { return hitPoint_; }
    virtual void sethitPoint(int v) { hitPoint_ = v; }
    virtual int getmaxHitPoint() const { return maxHitPoint_; }
    virtual void setmaxHitPoint(int v) { maxHitPoint_ = v; }
    virtual int getatackPoint() const { return atackPoint_; }
    virtual void setatackPoint(int v) { atackPoint_ = v; }
    virtual int getatackType() const { return atackType_; }
    virtual void setatackType(int v) { atackType_ = v; }
    virtual int64_t getgold() const { return gold_; }
    virtual void setgold(int64_t v) { gold_ = v; }
    virtual int64_t getexp() const { return exp_; }
    virtual void setexp(int64_t v) { exp_ = v; }
    virtual bool getisBoss() const { return isBoss_; }
    virtual void setisBoss(bool b) { isBoss_ = b; }
    virtual bool getisDead() const { return isDead_; }
    virtual void setisDead(bool b) { isDead_ = b; }

    /// Starts the enemy: the scroll-off test every frame, shooting after a short delay.
    void activete();
    void shotStart();
    void shot();
    void bossShot();
    /// Plays the hit effect of weapon attack version `atackVer` and applies the damage 0.11 s
    /// later. The delay (and the step from a kill to the death) runs on `clock`'s time, the enemy's
    /// own when null: a skill that strikes while the field is paused passes the running battle
    /// scene.
    void effectAndDamege(int64_t damage, int atackVer, eng::Node* clock = nullptr);
    /// Applies one hit; the damage is the data word read as a 32-bit signed integer.
    void receiveAtack(eng::Node* sender, void* data);
    /// The same hit with the damage given directly; a kill's death step runs on `clock` as above.
    void receiveAtack(int damage, eng::Node* clock = nullptr);
    void dead();
    void bossDead();
    void remove();

    void update(float dt) override;

    /// Packs a 32-bit damage into the call-back data word.
    static void* damageData(int damage);

private:
    int hitPoint_ = 0;
    int maxHitPoint_ = 0;
    int atackPoint_ = 0;
    int atackType_ = 0;
    int64_t gold_ = 0;
    int64_t exp_ = 0;
    bool isBoss_ = false;
    bool isDead_ = false;
    int area_ = 0;
    int type_ = 0;
};
