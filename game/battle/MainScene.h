#pragma once
// The battle layer that runs one stage: a scrolling field with its monsters and treasure boxes,
// then the boss scene of the same stage in a new MainScene. It builds its children, starts the
// stage after the entry transition, steers the hero from the finger, pauses and resumes the
// actors, applies damage, and leads every end of a stage to the next scene or the result screen.
#include <cstdint>
#include <string>
#include <vector>

#include "actors/BattleContext.h"
#include "battle/Player.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

class EnemyData;

namespace eng {
class Scene;
class SpriteBatchNode;
class Ref;
}  // namespace eng
class Character;
class MapTexture;

class MainScene : public BattleContext {
public:
    /// Child tags of the battle layer that other parts look up.
    enum Tag {
        kTagBanner = 1,
        kTagMap = 2,
        kTagPlayer = 3,
        kTagFlightNode = 7,
        kTagFlightNodeFriend = 8,
        kTagMenu = 9,
        kTagStatusBox = 10,
        kTagStageLabel = 1,
        kTagOverlay = 11,  // pause screen or result screen
        kTagTutorial = 12,
        kTagBossPicture = 9,
    };

    /// A new scene holding one battle layer. `newRun` resets the run state (only the hub's start
    /// of a run sets it).
    static eng::Scene* scene(int stageNum, bool isBoss, bool newRun);
    static MainScene* create(int stageNum, bool isBoss, bool newRun);
    using eng::Layer::init;
    virtual bool init(int stageNum, bool isBoss, bool newRun);

    Player* getplayer() const override { return player_; }
    virtual void setplayer(Player* p) { player_ = p; }
    bool isPlayerDoubleGold() const override { return player_ && player_->getisDoubleGold(); }
    void playerDoubleGoldStart() override;
    void playerDoubleAtackStart() override;
    Character* getcharacter() const override { return character_; }
    virtual void setcharacter(Character* c) { character_ = c; }
    bool isCompanionSkillRunning() const override;
    virtual Character* getprincess() const { return princess_; }
    virtual void setprincess(Character* c) { princess_ = c; }
    eng::SpriteBatchNode* getflightAtackEffectNode() const override { return flightAtackEffectNode_; }
    virtual void setflightAtackEffectNode(eng::SpriteBatchNode* n) { flightAtackEffectNode_ = n; }
    eng::SpriteBatchNode* getflightAtackEffectNodeFriend() const override {
        return flightAtackEffectNodeFriend_;
    }
    virtual void setflightAtackEffectNodeFriend(eng::SpriteBatchNode* n) {
        flightAtackEffectNodeFriend_ = n;
    }
    virtual MapTexture* getmapTex() const { return mapTex_; }
    virtual void setmapTex(MapTexture* m) { mapTex_ = m; }
    virtual eng::Vec2 gettouchBeganPos() const { return touchBeganPos_; }
    virtual void settouchBeganPos(eng::Vec2 p) { touchBeganPos_ = p; }
    virtual eng::Vec2 getplayerPos() const { return playerPos_; }
    virtual void setplayerPos(eng::Vec2 p) { playerPos_ = p; }
    virtual float gettouchTime() const { return touchTime_; }
    virtual void settouchTime(float t) { touchTime_ = t; }
    virtual bool getisBoss() const { return isBoss_; }
    virtual void setisBoss(bool b) { isBoss_ = b; }
    int getstageNum() const override { return stageNum_; }
    virtual void setstageNum(int n) { stageNum_ = n; }
    int getfriendVer() const override { return friendVer_; }
    virtual void setfriendVer(int v) { friendVer_ = v; }
    virtual bool getskillEnabled() const { return skillEnabled_; }
    virtual void setskillEnabled(bool b) { skillEnabled_ = b; }
    virtual bool getisGameStop() const { return isGameStop_; }
    void setisGameStop(bool b) override { isGameStop_ = b; }

    // Engine callbacks.
    void update(float dt) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void onTouchCancelled(eng::Touch* touch, eng::Event* event) override;
    void keyBackClicked() override;

    // Stage building and flow.
    void adventEnemy();
    void adventBoss();
    void activateEnemy();
    /// The nodes on the map's enemy layer (a copy, so callers may remove while iterating).
    std::vector<eng::RefPtr<eng::Node>> getAllEnemy() const override;
    /// The nodes on the map's treasure layer.
    std::vector<eng::RefPtr<eng::Node>> getAllTreasure() const override;
    eng::Node* getEnemyAtackNode() const override;
    /// The run's distance: the map's meter plus 1000 per stage, plus 1000 in a boss scene.
    int getMeter() const override;
    void clashEnemy() override;
    void startBossBattle() override;
    eng::Scene* createBossScene() const override;
    void clearStage(float seconds) override;
    void doorOpan() override;
    void lastStageClear() override;
    void lastStageClearAfter();
    void clearStageAfter() override;
    void nextStage();
    void warp();
    void gameClear();
    void clearStageFirst();
    void tweetPromotionAlert();
    void tweetPromotion();

    // Input, pause, damage and defeat.
    void recoverHp(float percent) override;
    void recoverSkill() override;
    void stateUpdate() override;
    void recieveDamage(int64_t damage) override;
    void gameOver() override;
    void pauseGame();
    void resumeGame() override;
    void pauseAll();
    void resumeAll();
    void runSkill();
    void runSkillAfter() override;
    void characterPosReset() override;
    void startInvincible() override;
    void tutorialSkill();
    void swipeUp();
    void swipeDown();
    void pressBtn(eng::Ref* item);

private:
    /// The stage's music, scroll, activation and stage label (or the tutorial's first arrow).
    void startStage();
    /// Starts the field: scroll, hero, monsters. Safe to call on a field that already runs.
    void startField();
    /// The rows of EnemyData a field's monsters were made from, by kind: a field places dozens of
    /// monsters of a few kinds, and nothing writes the table while it is built.
    struct FieldRows {
        eng::RefPtr<EnemyData> byKind[8];
    };
    void placeEnemy(int kind, float x, float y, FieldRows& rows);
    std::vector<eng::Node*> pausedNodes() const;
    /// The tutorial's step in this battle: the saved "Tutorial" when the scene first asks,
    /// then advanced here. A step that cannot be saved (a full disk) still lets the tutorial
    /// go on; the next start repeats it from the saved step.
    int64_t tutorialStep();
    void advanceTutorial(const char* what);

    Player* player_ = nullptr;
    Character* character_ = nullptr;
    Character* princess_ = nullptr;
    eng::SpriteBatchNode* flightAtackEffectNode_ = nullptr;
    eng::SpriteBatchNode* flightAtackEffectNodeFriend_ = nullptr;
    MapTexture* mapTex_ = nullptr;
    eng::Vec2 touchBeganPos_;
    eng::Vec2 playerPos_;
    float touchTime_ = 0;
    bool isBoss_ = false;
    int stageNum_ = 0;
    int friendVer_ = 0;
    bool skillEnabled_ = true;
    bool isGameStop_ = false;
    bool fieldStarted_ = false;
    int64_t tutorial_ = -1;  // -1: not read yet
};

/// The battle layer of the running scene, or null when the running scene is not a battle.
MainScene* runningMainScene();

