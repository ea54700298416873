#pragma once
// A companion that runs under the hero (versions 1 to 8), or the princess (9) of the closing scene.
// It walks until the player fires its skill; timed skills count down once a second under a meter.
#include "engine/base/RefPtr.h"
#include "engine/render/Sprite.h"

class FlightAtackEffect;
class StatusMeter;

using CharaVersion = int;
using CharaDirection = int;

class Character : public eng::Sprite {
public:
    static constexpr int kPrincess = 9;
    static constexpr int kWalkActionTag = 4;
    static constexpr int kMeterTag = 1;

    static Character* create(CharaVersion version, CharaDirection direction, bool animate);
    using eng::Sprite::init;
    virtual bool init(CharaVersion version, CharaDirection direction, bool animate);

    virtual CharaVersion getVersion() const { return version_; }
    virtual void setVersion(CharaVersion v) { version_ = v; }
    virtual CharaDirection getDiraction() const { return direction_; }
    virtual void setDiraction(CharaDirection d) { direction_ = d; }
    virtual StatusMeter* getmeter() const { return meter_; }
    virtual void setmeter(StatusMeter* m) { meter_ = m; }
    virtual bool getskillRun() const { return skillRun_; }
    virtual void setskillRun(bool b) { skillRun_ = b; }
    virtual float getskillTime() const { return skillTime_; }
    virtual void setskillTime(float t) { skillTime_ = t; }
    /// While not 0 the hero takes shieldPer percent of every damage.
    virtual float getshieldPer() const { return shieldPer_; }
    virtual void setshieldPer(float p) { shieldPer_ = p; }

    void animateStart();
    void animateStop();
    /// Starts (or restarts) the timed part of the skill.
    void runSkill();
    void stopSkill();
    /// The projectile volley of the hunter (4) and the ninja (5).
    void atackStart();
    void atackEnd();
    void atack();

    /// The once-a-second countdown of a timed skill.
    void update(float dt) override;

private:
    std::string frameName(int frame) const;
    int volleyArmId() const;

    CharaVersion version_ = 0;
    CharaDirection direction_ = 0;
    StatusMeter* meter_ = nullptr;  // a child while a timed skill runs
    bool skillRun_ = false;
    float skillTime_ = 0;
    float shieldPer_ = 0;
    // The volley's first shot, made at its start with the companion's percentage: the later
    // shots copy it instead of reading the weapon's and the companion's rows per shot.
    eng::RefPtr<FlightAtackEffect> volleyModel_;
};
