/*
 * Builds a companion or princess sprite, loops its walk and runs its timed skill. runSkill is the
 * centre: it clears an earlier run through stopSkill, reads the duration from the companion's
 * master row, hangs a meter below the sprite and schedules update, which counts down until
 * stopSkill undoes it all. Versions 4 and 5 also fire a volley on a second timer, copying shots
 * from volleyModel_, while versions 6 to 8 set shieldPer_ for the duration.
 */
#include "actors/Character.h"

#include <cstdio>
#include <string>
#include <vector>

#include "actors/BattleContext.h"
#include "actors/FlightAtackEffect.h"
#include "battle/StatusMeter.h"
#include "data/GameModel.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Platform.h"
#include "engine/render/SpriteBatchNode.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"

namespace {
const char* const kCountdownKey = "skillCountdown";
const char* const kAtackKey = "atack";
}  // namespace

Character* Character::create(CharaVersion version, CharaDirection direction, bool animate) {
    return eng::createWithInit<Character>(version, direction, animate);
}

// Version 4, frame 1, direction 0 gives Character_4_1_0.png; the princess's name carries no
// version number.
std::string Character::frameName(int frame) const {
    char name[48];
    if (version_ == kPrincess) {
        snprintf(name, sizeof name, "Princess_%d_%d.png", frame, direction_);
    } else {
        snprintf(name, sizeof name, "Character_%d_%d_%d.png", version_, frame, direction_);
    }
    return name;
}

bool Character::init(CharaVersion version, CharaDirection direction, bool animate) {
    version_ = version;
    direction_ = direction;
    meter_ = nullptr;
    skillRun_ = false;
    skillTime_ = 0;
    shieldPer_ = 0;
    if (!initWithSpriteFrameName(frameName(1))) return false;
    if (getTexture()) getTexture()->setAliasTexParameters();
    if (animate) {
        // A random wait of 0.0 to 0.9 s in tenths, so that characters created together need not
        // step in unison.
        const float delay = static_cast<float>(eng::platform::arc4random() % 10) * 0.1f;
        runAction(eng::Sequence::create(eng::DelayTime::create(delay),
                                        eng::CallFunc::create([this] { animateStart(); })));
    }
    return true;
}

void Character::animateStart() {
    // Dropping the tagged walk first keeps a second call from stacking two loops on the sprite.
    stopActionByTag(kWalkActionTag);
    std::vector<eng::SpriteFrame*> frames;
    // The steps 0, 1, 2, 1 at 0.4 s each make a cycle of 1.6 s; frames absent from the cache are
    // skipped.
    for (int f : {0, 1, 2, 1}) {
        if (auto* frame = eng::SpriteFrameCache::getInstance()->spriteFrameByName(frameName(f))) frames.push_back(frame);
    }
    if (frames.empty()) return;
    auto* walk = eng::RepeatForever::create(eng::Animate::create(eng::Animation::createWithSpriteFrames(frames, 0.4f)));
    walk->setTag(kWalkActionTag);
    runAction(walk);
}

void Character::animateStop() { stopActionByTag(kWalkActionTag); }

void Character::runSkill() {
    stopSkill();
    auto master = GameModel::getCharacterMaster(version_);
    // Without a master row the time is 0, so the first tick of update already ends the skill.
    skillTime_ = master ? static_cast<float>(master->getDefaultFirstPoint()) : 0.0f;
    skillRun_ = true;
    const int64_t seconds = static_cast<int64_t>(skillTime_);
    meter_ = StatusMeter::create(kMeterVerEnemy, seconds, seconds);
    if (meter_) {
        const eng::Size size = getContentSize();
        meter_->setPosition(0.5f * size.width, -0.2f * size.height);
        addChild(meter_, 1, kMeterTag);
    }
    schedule([this](float dt) { update(dt); }, kCountdownKey, 1.0f, eng::kRepeatForever, 0.6f);
    switch (version_) {
        case 4:
        case 5: atackStart(); break;
        case 6:
        case 8: shieldPer_ = 100; break;
        case 7: shieldPer_ = 50; break;
        default: break;
    }
}

void Character::update(float dt) {
    skillTime_ -= dt;
    // The meter takes whole seconds: 2.9 s left is shown as 2.
    if (meter_) meter_->setPoint(static_cast<int64_t>(skillTime_), false);
    if (skillTime_ <= 0) stopSkill();
}

// Must cope with no skill being active, since runSkill calls it first. What it undoes depends on
// version_, so the version has to stay the same from runSkill to here, or a volley timer would go
// on firing.
void Character::stopSkill() {
    unschedule(kCountdownKey);
    if (meter_) {
        meter_->removeFromParent();
        meter_ = nullptr;
    }
    skillRun_ = false;
    if (version_ == 4 || version_ == 5) atackEnd();
    if (version_ >= 6 && version_ <= 8) shieldPer_ = 0;
}

int Character::volleyArmId() const { return version_ == 5 ? 8 : version_ == 4 ? 10 : 0; }

namespace {
// A shot of the companion's volley: the weapon's values, damage in percent of the target's
// maximum hit points from the companion's master row.
FlightAtackEffect* volleyShot(int armId, CharaVersion version) {
    FlightAtackEffect* shot = FlightAtackEffect::create(armId);
    if (!shot) return nullptr;
    auto master = GameModel::getCharacterMaster(version);
    // A missing row gives 0 percent, which the shot's checkCollision takes as the sign to use the
    // weapon's own attack points.
    shot->setatackPercent(master ? static_cast<float>(master->getDefaultSecondPoint()) : 0.0f);
    return shot;
}
}  // namespace

void Character::atackStart() {
    FlightAtackEffect* probe = volleyShot(volleyArmId(), version_);
    // The RefPtr keeps this shot alive although it never joins the scene; it supplies the firing
    // interval and the values for later copies.
    volleyModel_ = probe;
    if (!probe) return;
    schedule([this](float) { atack(); }, kAtackKey, probe->getatackInterval());
}

void Character::atackEnd() { unschedule(kAtackKey); }

void Character::atack() {
    BattleContext* scene = runningBattle();
    if (!scene || !scene->getflightAtackEffectNodeFriend() || !getParent()) return;
    // The model is copied only while its weapon matches the current version; otherwise the rows
    // are read again.
    FlightAtackEffect* shot = volleyModel_ && volleyModel_->getarmId() == volleyArmId()
                                  ? FlightAtackEffect::createLike(*volleyModel_)
                                  : volleyShot(volleyArmId(), version_);
    if (!shot) return;
    const eng::Vec2 hero = getParent()->getPosition();
    shot->setPosition(hero.x, hero.y + getContentSize().height);
    scene->getflightAtackEffectNodeFriend()->addChild(shot, 1, 3);
    // Flight measures its climb from the shot's position, so the position has to be set first.
    // Direction 1 means no sideways drift.
    shot->Flight(1);
}
