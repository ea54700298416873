#pragma once
// The battle as its actors see it: the running stage's field, hero, companion and flow, with
// exactly the calls the actors, the hero, the map and the pause screen make. MainScene is the
// one implementation; nothing below the battle scene includes battle/MainScene.h.
#include <cstdint>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

namespace eng {
class Scene;
class SpriteBatchNode;
}  // namespace eng
class Character;

class BattleContext : public eng::Layer {
  public:
    static constexpr int kLastStage = 19;

    BattleContext();
    ~BattleContext() override;
    /// `node` as the battle it is, or null when it is not one; what dynamic_cast would give,
    /// found among the few battles that exist (the actors ask for theirs many times a frame).
    static BattleContext* of(eng::Node* node);

    // --- The field --------------------------------------------------------------------------
    /// The nodes on the map's enemy layer (a copy, so callers may remove while iterating).
    virtual std::vector<eng::RefPtr<eng::Node>> getAllEnemy() const = 0;
    /// The nodes on the map's treasure layer.
    virtual std::vector<eng::RefPtr<eng::Node>> getAllTreasure() const = 0;
    virtual eng::Node* getEnemyAtackNode() const = 0;
    virtual eng::SpriteBatchNode* getflightAtackEffectNode() const = 0;
    virtual eng::SpriteBatchNode* getflightAtackEffectNodeFriend() const = 0;
    virtual int getstageNum() const = 0;
    /// The run's distance: the map's meter plus 1000 per stage, plus 1000 in a boss scene.
    virtual int getMeter() const = 0;

    // --- The hero and the companion ---------------------------------------------------------
    /// The hero as a node (hit tests); null before the field is built.
    virtual eng::Node* getplayer() const = 0;
    /// The hero's timed effects: true while a gold pick-up doubles the gold.
    virtual bool isPlayerDoubleGold() const = 0;
    virtual void playerDoubleGoldStart() = 0;
    virtual void playerDoubleAtackStart() = 0;
    virtual Character* getcharacter() const = 0;
    /// True while the companion's skill runs.
    virtual bool isCompanionSkillRunning() const = 0;
    virtual int getfriendVer() const = 0;

    // --- Flow -------------------------------------------------------------------------------
    virtual void stateUpdate() = 0;
    virtual void recieveDamage(int64_t damage) = 0;
    virtual void recoverHp(float percent) = 0;
    virtual void recoverSkill() = 0;
    virtual void startInvincible() = 0;
    virtual void runSkillAfter() = 0;
    virtual void characterPosReset() = 0;
    virtual void clashEnemy() = 0;
    virtual void startBossBattle() = 0;
    /// A new scene with this stage's boss battle.
    virtual eng::Scene* createBossScene() const = 0;
    virtual void clearStage(float seconds) = 0;
    virtual void doorOpan() = 0;
    virtual void lastStageClear() = 0;
    virtual void clearStageAfter() = 0;
    virtual void gameOver() = 0;
    virtual void resumeGame() = 0;
    virtual void setisGameStop(bool stopped) = 0;
};

/// The battle of the running scene (its top layer), or null when the running scene is not a
/// battle.
BattleContext* runningBattle();
