#include "battle/MainScene.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "actors/Character.h"
#include "actors/Enemy.h"
#include "actors/ResultLayer.h"
#include "actors/SkillManager.h"
#include "actors/TreasureBox.h"
#include "app/GameController.h"
#include "data/LocalizedString.h"
#include "app/RunTrace.h"
#include "battle/BattleAudio.h"
#include "battle/GameStatusBox.h"
#include "battle/MapTexture.h"
#include "battle/PauseLayer.h"
#include "battle/Player.h"
#include "data/GameModel.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Platform.h"
#include "engine/base/String.h"
#include "engine/input/Touch.h"
#include "engine/render/LabelBMFont.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatchNode.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "engine/scene/TransitionRotoZoom.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "menu/TutorialLayer.h"
#include "rules/GameStateModel.h"

using eng::Vec2;

namespace {

// The result screen on the battle layer means the run is over and paid out (or being paid out).
bool showsResult(const eng::Node* battle) {
    for (const auto& child : battle->getChildren()) {
        if (dynamic_cast<const ResultLayer*>(child.get())) return true;
    }
    return false;
}

constexpr int kProjectileCapacity = 29;
constexpr float kColumnWidth = 44.0f;
constexpr float kColumnOffset = 28.0f;  // half a column plus the strip's 6-unit margin
constexpr float kTutorialArrowY = 205.0f;
constexpr float kSwipeTime = 0.8f;
constexpr float kSwipeSideways = 30.0f;
constexpr float kSwipeTravel = 15.0f;

eng::Size winSize() { return eng::Director::getInstance()->getWinSize(); }

GameController* controller() { return GameController::sharedInstance(); }

/// An action that calls `fn` on the battle layer when it runs, keeping the layer alive until then.
eng::FiniteTimeAction* callOn(MainScene* scene, void (MainScene::*fn)()) {
    return eng::CallFunc::create(scene, [scene, fn] { (scene->*fn)(); });
}

/// The same for an alert's button. It must not keep the layer alive: the alert is the layer's
/// child and holds its actions, so a retaining action would keep both alive for ever. The alert
/// runs the action on itself, so the layer exists whenever it runs.
eng::FiniteTimeAction* alertAction(MainScene* scene, void (MainScene::*fn)()) {
    return eng::CallFunc::create([scene, fn] { (scene->*fn)(); });
}

std::string formatted(const char* format, int value) {
    char text[64];
    snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

MainScene* runningMainScene() {
    return dynamic_cast<MainScene*>(GameController::sharedInstance()->getRunningScene());
}

eng::Scene* MainScene::scene(int stageNum, bool isBoss, bool newRun) {
    eng::Scene* scene = eng::Scene::create();
    MainScene* layer = MainScene::create(stageNum, isBoss, newRun);
    if (scene && layer) scene->addChild(layer);
    return scene;
}

MainScene* MainScene::create(int stageNum, bool isBoss, bool newRun) {
    return eng::createWithInit<MainScene>(stageNum, isBoss, newRun);
}

bool MainScene::init(int stageNum, bool isBoss, bool newRun) {
    if (!eng::Layer::init()) return false;
    controller()->trackPageView("MainScene");

    player_ = nullptr;
    character_ = princess_ = nullptr;
    flightAtackEffectNode_ = flightAtackEffectNodeFriend_ = nullptr;
    mapTex_ = nullptr;
    touchBeganPos_ = playerPos_ = Vec2(0, 0);
    touchTime_ = 0;
    stageNum_ = stageNum;
    isBoss_ = isBoss;
    friendVer_ = static_cast<int>(GameModel::getPPValue("Friend"));
    isGameStop_ = false;
    skillEnabled_ = true;
    fieldStarted_ = false;

    if (newRun) GameStateModel::sharedInstance()->startNewRun();

    const eng::Size win = winSize();
    const bool japanese = eng::platform::currentLanguage() == eng::LanguageType::Japanese;
    if (auto* banner = eng::Sprite::create(japanese ? "Banner.png" : "Banner_En.png")) {
        banner->setAnchorPoint(Vec2(0, 0));
        banner->setPosition(0, 0);
        addChild(banner, 11, kTagBanner);
    }

    mapTex_ = MapTexture::create(isBoss);
    if (!mapTex_) {
        ENG_LOGE("MainScene: the map of stage %d could not be built (is Map.plist loaded?)", stageNum);
        return false;
    }
    mapTex_->setPosition(0, 0);
    addChild(mapTex_, 2, kTagMap);

    if (auto* box = GameStatusBox::create()) {
        box->setPosition(win.width / 2, win.height - box->getContentSize().height / 2);
        addChild(box, 8, kTagStatusBox);
    }

    if (auto arm = GameModel::getArmMaster(static_cast<int>(GameModel::getPPValue("Arm")))) {
        const int atackVer = arm->getAtackVer();
        if (atackVer > 12) {
            flightAtackEffectNode_ =
                eng::SpriteBatchNode::create(formatted("Flight_Arm_%d.png", atackVer), kProjectileCapacity);
            if (flightAtackEffectNode_) addChild(flightAtackEffectNode_, 6, kTagFlightNode);
        }
    }
    if (friendVer_ == 4 || friendVer_ == 5) {
        flightAtackEffectNodeFriend_ = eng::SpriteBatchNode::create(
            friendVer_ == 4 ? "Flight_Arm_14.png" : "Flight_Arm_16.png", kProjectileCapacity);
        if (flightAtackEffectNodeFriend_) addChild(flightAtackEffectNodeFriend_, 7, kTagFlightNodeFriend);
    }

    player_ = Player::create(0, 3, true, isBoss);
    if (!player_) {
        ENG_LOGE("MainScene: the hero could not be made (is the hero's atlas loaded?)");
        return false;
    }
    const eng::Size hero = player_->getContentSize();
    player_->setPosition(win.width / 2, 2 * hero.height + 50);
    addChild(player_, 5, kTagPlayer);

    if (friendVer_ != 0 && !isBoss) {
        character_ = Character::create(friendVer_, 3, true);
        if (character_) {
            character_->setPosition(hero.width / 2, -hero.height / 2);
            player_->addChild(character_, 5, 3);
        }
    }

    if (auto* item = eng::MenuItemImage::create("Icon_Menu.png", "Icon_Menu.png",
                                                [this](eng::Ref* sender) { pressBtn(sender); })) {
        const eng::Size size = item->getContentSize();
        item->setPosition(win.width - 0.6f * size.width, win.height - 0.5f * size.height - 40);
        eng::Menu* menu = eng::Menu::create({item});
        menu->setPosition(0, 0);
        addChild(menu, 9, kTagMenu);
    }

    if (isBoss) {
        adventBoss();
    } else {
        adventEnemy();
    }
    stateUpdate();
    return true;
}

// ---- stage building ----

void MainScene::placeEnemy(int kind, float x, float y) {
    auto row = GameModel::getEnemyData(kind, stageNum_);
    Enemy* enemy = row ? Enemy::create(row) : nullptr;
    if (!enemy) {
        ENG_LOGE("MainScene: no enemy of kind %d for stage %d (EnemyData row or picture missing)",
                 kind, stageNum_);
        return;
    }
    enemy->setPosition(x, y);
    mapTex_->getenemyNode()->addChild(enemy, 4, 1);
}

void MainScene::adventEnemy() {
    using eng::platform::arc4random;
    const eng::Size win = winSize();
    const float a = 1.5f * win.height;
    const float b = (MapTexture::kScrollLength - a) / 20.0f;

    for (int j = 0; j < 20; ++j) {
        const int column = static_cast<int>(arc4random() & 3u);
        for (int i = 0; i < 3; ++i) {
            const int base = j / 4;
            int kind = base;
            if (arc4random() & 1u) kind = std::max(0, base - 1 - static_cast<int>(arc4random() & 1u));
            placeEnemy(kind, kColumnWidth * static_cast<float>(column + i) + kColumnOffset,
                       a + b * static_cast<float>(j));
        }
    }

    const int walls = static_cast<int>(arc4random() % 3u) + 1;
    for (int k = 0; k < walls; ++k) {
        const float y = b * static_cast<float>(16 - 8 * k) + 0.5f * b + a;
        for (int i = 0; i < 7; ++i) placeEnemy(0, kColumnWidth * static_cast<float>(i) + kColumnOffset, y);
    }

    for (int k = 0; k < 20; ++k) {
        if (arc4random() % 100u > 25u) continue;
        const int column = static_cast<int>(arc4random() % 5u);
        const Vec2 spot(kColumnWidth * static_cast<float>(column) + kColumnOffset,
                        a + b * (static_cast<float>(k) - 0.5f));
        bool covered = false;
        for (const auto& node : getAllEnemy()) {
            if (dynamic_cast<Enemy*>(node.get()) &&
                controller()->getViewRect(node.get()).containsPoint(spot)) {
                covered = true;
                break;
            }
        }
        if (covered) continue;
        if (arc4random() % 100u <= 49u) {
            for (int i = 0; i < 3; ++i) placeEnemy(0, spot.x + kColumnWidth * static_cast<float>(i), spot.y);
        } else if (TreasureBox* box = TreasureBox::create()) {
            box->setPosition(spot.x + kColumnWidth, spot.y);
            mapTex_->gettreasureNode()->addChild(box, 99, 1);
        }
    }
}

void MainScene::adventBoss() {
    const eng::Size win = winSize();
    auto row = GameModel::getEnemyData(5, stageNum_);
    Enemy* boss = row ? Enemy::create(row) : nullptr;
    Vec2 bossPos(win.width / 2, 0.62f * win.height);
    if (boss) {
        boss->setAnchorPoint(Vec2(0.5f, 0));
        boss->setPosition(bossPos);
        mapTex_->getenemyNode()->addChild(boss, 4, 1);
    } else {
        ENG_LOGE("MainScene: no boss for stage %d (EnemyData row of kind 5 or picture missing)", stageNum_);
    }
    if (auto* gate = eng::Sprite::create("BackgroundGate.png")) {
        gate->setAnchorPoint(Vec2(0.5f, 0));
        gate->setPosition(bossPos.x, bossPos.y + 60);
        mapTex_->addChild(gate, 2, 1);
        mapTex_->setwall(gate);
    }
    skillEnabled_ = false;
}

void MainScene::activateEnemy() {
    for (const auto& node : getAllEnemy()) {
        if (auto* enemy = dynamic_cast<Enemy*>(node.get())) enemy->activete();
    }
}

std::vector<eng::RefPtr<eng::Node>> MainScene::getAllEnemy() const {
    if (!mapTex_ || !mapTex_->getenemyNode()) return {};
    return mapTex_->getenemyNode()->getChildren();
}

std::vector<eng::RefPtr<eng::Node>> MainScene::getAllTreasure() const {
    if (!mapTex_ || !mapTex_->gettreasureNode()) return {};
    return mapTex_->gettreasureNode()->getChildren();
}

eng::Node* MainScene::getEnemyAtackNode() const {
    return mapTex_ ? mapTex_->getenemyAtackNode() : nullptr;
}

int MainScene::getMeter() const {
    return mapTex_->getMeter() + 1000 * stageNum_ + (isBoss_ ? 1000 : 0);
}

void MainScene::clashEnemy() {
    if (!isBoss_) mapTex_->clash();
}

// ---- start ----

void MainScene::onEnter() { eng::Layer::onEnter(); }

void MainScene::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    startStage();
    RunTrace::instance().event("scene", {{"class", "MainScene"}, {"stage", stageNum_}, {"boss", isBoss_}});
}

void MainScene::onExit() {
    battle::stopMusic();
    eng::Layer::onExit();
}

void MainScene::startStage() {
    setTouchMode(eng::TouchMode::OneByOne);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    scheduleUpdate();

    const eng::Size win = winSize();
    if (tutorialStep() == 1) {
        battle::playMusic("BGM_Battle.mp3");
        if (TutorialLayer* tutorial = TutorialLayer::create()) {
            tutorial->addArrow(Vec2(0.4f * win.width, kTutorialArrowY), kDirectionLeft);
            addChild(tutorial, 10, kTagTutorial);
        }
        return;
    }
    battle::playMusic(isBoss_ ? "BGM_Boss.mp3" : "BGM_Battle.mp3");
    startField();
    if (!isBoss_) {
        if (auto* label = eng::LabelBMFont::create(formatted("Stage %d", stageNum_ + 1), "LevelUp.fnt")) {
            label->setScale(1.5f);
            label->setOpacity(0);
            label->setPosition(win.width / 2, 0.42f * win.height);
            addChild(label, 10, kTagStageLabel);
            label->runAction(eng::Sequence::create(eng::FadeIn::create(1.0f), eng::FadeOut::create(1.0f)));
        }
    }
}

void MainScene::startField() {
    if (fieldStarted_) return;
    fieldStarted_ = true;
    if (!isBoss_) mapTex_->scrollStart();
    player_->activate();
    activateEnemy();
}

void MainScene::update(float dt) { touchTime_ += dt; }

// ---- the end of a field and of a boss ----

eng::Scene* MainScene::createBossScene() const { return MainScene::scene(stageNum_, true, false); }

bool MainScene::isCompanionSkillRunning() const {
    return character_ && character_->getskillRun();
}

void MainScene::playerDoubleGoldStart() {
    if (player_) player_->doubleGoldStart();
}

void MainScene::playerDoubleAtackStart() {
    if (player_) player_->doubleAtackStart();
}

void MainScene::startBossBattle() {
    isGameStop_ = true;
    player_->moveStart();
    player_->atackEnd();
    if (character_) character_->stopSkill();
    RunTrace::instance().event("bossBattle", {{"stage", stageNum_}});
}

void MainScene::clearStage(float seconds) {
    isGameStop_ = true;
    player_->bossClear(seconds);
    RunTrace::instance().event("clearStage", {{"stage", stageNum_}});
}

void MainScene::doorOpan() {
    battle::playSound("System_DoorOpen.wav");
    eng::Sprite* open = eng::Sprite::create("BackgroundGate_Open.png");
    if (!open) return;
    open->setAnchorPoint(Vec2(0.5f, 0));
    if (eng::Node* wall = mapTex_->getwall()) {
        open->setPosition(wall->getPosition());
        wall->removeFromParent();
    }
    mapTex_->addChild(open, 2, 1);
    mapTex_->setwall(open);
}

void MainScene::lastStageClear() {
    doorOpan();
    const eng::Size win = winSize();
    princess_ = Character::create(9, 0, true);
    if (princess_) {
        const float wallY = mapTex_->getwall() ? mapTex_->getwall()->getPositionY() : 0.62f * win.height + 60;
        princess_->setPosition(win.width / 2, wallY + princess_->getContentSize().height / 2);
        mapTex_->addChild(princess_, 5, 4);
        princess_->runAction(eng::Sequence::create(
            eng::DelayTime::create(1.0f), eng::MoveTo::create(2.0f, Vec2(0.56f * win.width, 0.5f * win.height))));
    }
    player_->runAction(eng::Sequence::create(eng::DelayTime::create(1.0f),
                                             eng::MoveTo::create(2.0f, Vec2(0.44f * win.width, 0.5f * win.height)),
                                             callOn(this, &MainScene::lastStageClearAfter)));
}

void MainScene::lastStageClearAfter() {
    battle::playMusic("BGM_Clear.mp3");
    if (princess_) {
        princess_->setDiraction(1);
        princess_->animateStart();
    }
    player_->setdiraction(2);
    player_->animateStart();
    eng::Sprite* heart = eng::Sprite::create("Icon_Heart.png");
    if (!heart) {
        clearStageAfter();
        return;
    }
    heart->setScale(0);
    heart->setPosition(winSize().width / 2, player_->getPositionY() + 40);
    mapTex_->addChild(heart, 5, 1);
    heart->runAction(eng::Sequence::create(
        eng::DelayTime::create(0.5f),
        eng::Spawn::create(eng::MoveBy::create(0.2f, Vec2(0, 5)), eng::ScaleTo::create(0.2f, 1.0f)),
        eng::MoveBy::create(0.2f, Vec2(0, -5)), eng::DelayTime::create(1.2f),
        callOn(this, &MainScene::clearStageAfter)));
}

void MainScene::clearStageAfter() {
    player_->activateStop();
    void (MainScene::*next)() = &MainScene::nextStage;
    auto* state = GameStateModel::sharedInstance();
    // At half of the hit points or less (no hit points at all counts too).
    const int64_t hp = state->getplayerHp();
    if (hp <= 0 || static_cast<double>(state->getmaxPlayerHp()) / static_cast<double>(hp) >= 2.0) {
        next = &MainScene::tweetPromotionAlert;
    }
    const bool firstClear = GameModel::getSPValue("Stage") < stageNum_ + 1;
    if (firstClear) next = &MainScene::clearStageFirst;
    if (stageNum_ > 18) next = &MainScene::gameClear;
    if (firstClear) {
        // The stage reached and the jewel of its first clear are one write: a kill before the
        // alert that tells of the jewel must not keep the stage and lose the jewel.
        PlayerAction clear("the first clear of a stage");
        GameModel::setSPValue("Stage", stageNum_ + 1);
        if (next == &MainScene::clearStageFirst) GameModel::addPPValue("Jewel", 1);
    }
    runAction(eng::Sequence::create(eng::DelayTime::create(0.8f), callOn(this, next)));
}

void MainScene::nextStage() {
    player_->unscheduleAllSelectors();
    RunTrace::instance().event("nextStage", {{"stage", stageNum_ + 1}});
    eng::Director::getInstance()->replaceScene(
        eng::TransitionFade::create(1.0f, MainScene::scene(stageNum_ + 1, false, false)));
}

void MainScene::clearStageFirst() {
    battle::playSound("System_Alert.wav");
    controller()->showAlert(alertAction(this, &MainScene::nextStage), nullptr, this,
                            LocalizedString("CLEAR_STAGE_FIRST", nullptr), 1);
}

void MainScene::tweetPromotionAlert() {
    battle::playSound("System_Alert.wav");
    controller()->showAlert(alertAction(this, &MainScene::tweetPromotion), alertAction(this, &MainScene::nextStage),
                            this, LocalizedString("TWEET_PROMOTION_BOSS", nullptr), 0);
}

void MainScene::tweetPromotion() {
    const eng::Size win = winSize();
    auto row = GameModel::getEnemyData(5, stageNum_);
    Enemy* picture = row ? Enemy::create(row) : nullptr;
    if (picture) {
        picture->setPosition(win.width / 2, win.height / 2);
        addChild(picture, 4, kTagBossPicture);
    }
    const bool japanese = eng::platform::currentLanguage() == eng::LanguageType::Japanese;
    eng::String* name = row ? (japanese ? row->getJaName() : row->getName()) : nullptr;
    const std::string bossName = name ? name->str() : std::string();
    char text[512];
    snprintf(text, sizeof text, "%s%d%s%s%s", LocalizedString("TWEET_BOSS_1", nullptr), stageNum_ + 1,
             LocalizedString("TWEET_BOSS_2", nullptr), bossName.c_str(), LocalizedString("TWEET_BOSS_3", nullptr));
    controller()->postTweet(text, gameWebLink());
    if (picture) picture->removeFromParent();
    controller()->showAlert(alertAction(this, &MainScene::nextStage), nullptr, this,
                            LocalizedString("TWEET_PROMOTION_BOSS_AFTER", nullptr), 1);
    recoverHp(100);
}

void MainScene::gameClear() {
    RunTrace::instance().event("gameClear", {{"stage", stageNum_}});
    if (ResultLayer* result = ResultLayer::create()) {
        addChild(result, 10, kTagOverlay);
        result->show();
    }
}

void MainScene::warp() {
    const int target = std::max<int>(stageNum_, static_cast<int>(GameModel::getSPValue("Stage")) - 1);
    RunTrace::instance().event("warp", {{"from", stageNum_}, {"to", target}});
    eng::Director::getInstance()->replaceScene(
        eng::TransitionRotoZoom::create(1.5f, MainScene::scene(target, true, false)));
}

// ---- touches ----

bool MainScene::onTouchBegan(eng::Touch* touch, eng::Event*) {
    touchBeganPos_ = convertToNodeSpace(touch->getLocation());
    playerPos_ = player_->getPosition();
    touchTime_ = 0;
    return true;
}

void MainScene::onTouchMoved(eng::Touch* touch, eng::Event*) {
    if (isGameStop_) return;
    const Vec2 location = convertToNodeSpace(touch->getLocation());
    const float half = player_->getContentSize().width / 2;
    const float x = std::clamp(playerPos_.x + (location.x - touchBeganPos_.x), half, winSize().width - half);
    player_->setPosition(x, player_->getPositionY());
}

void MainScene::onTouchEnded(eng::Touch* touch, eng::Event*) {
    const Vec2 location = convertToNodeSpace(touch->getLocation());
    const float dx = touchBeganPos_.x - location.x;
    if (touchTime_ < kSwipeTime && -kSwipeSideways < dx && dx < kSwipeSideways) {
        const float dy = touchBeganPos_.y - location.y;
        if (dy > kSwipeTravel) {
            swipeDown();
        } else if (dy < -kSwipeTravel) {
            swipeUp();
        }
    }
    const eng::Size win = winSize();
    auto* tutorial = dynamic_cast<TutorialLayer*>(getChildByTag(kTagTutorial));
    if (tutorialStep() == 1 && dx > kSwipeTravel) {
        if (tutorial) {
            tutorial->removeArrow();
            tutorial->addArrow(Vec2(0.6f * win.width, kTutorialArrowY), kDirectionRight);
        }
        advanceTutorial("the tutorial's first swipe");
    }
    if (tutorialStep() == 2 && dx < -kSwipeTravel) {
        if (tutorial) tutorial->removeArrow();
        advanceTutorial("the tutorial's second swipe");
        startField();
        runAction(eng::Sequence::create(eng::DelayTime::create(1.7f), callOn(this, &MainScene::tutorialSkill)));
    }
}

void MainScene::onTouchCancelled(eng::Touch*, eng::Event*) {}

int64_t MainScene::tutorialStep() {
    if (tutorial_ < 0) tutorial_ = GameModel::getSPValue("Tutorial");
    return tutorial_;
}

void MainScene::advanceTutorial(const char* what) {
    tutorial_ = tutorialStep() + 1;
    PlayerAction step(what);
    GameModel::setSPValue("Tutorial", tutorial_);
}

void MainScene::keyBackClicked() { controller()->showBead(); }

// ---- skill ----

void MainScene::swipeUp() {
    if (!isGameStop_ && skillEnabled_) runSkill();
}

void MainScene::swipeDown() {}

void MainScene::runSkill() {
    auto* state = GameStateModel::sharedInstance();
    if (state->getskillNum() == 0) return;
    pauseAll();
    SkillManager::sharedInstance()->runSkill();
    state->setskillNum(state->getskillNum() - 1);
    skillEnabled_ = false;
    RunTrace::instance().event("skill", {{"version", friendVer_}, {"left", state->getskillNum()}});
}

void MainScene::characterPosReset() {
    if (!character_) return;
    const eng::Size hero = player_->getContentSize();
    character_->runAction(eng::MoveTo::create(0.2f, Vec2(hero.width / 2, -hero.height / 2)));
}

void MainScene::runSkillAfter() {
    if (tutorialStep() == 3) {
        battle::playSound("System_Alert.wav");
        pauseGame();
        controller()->showAlert(alertAction(this, &MainScene::resumeGame), nullptr, this,
                                LocalizedString("TUTORIAL_SKILL_USE", nullptr), 1);
        advanceTutorial("the tutorial's skill step");
        recoverSkill();
        return;  // the tutorial's skill is the only one of this scene
    }
    skillEnabled_ = true;
    // The pause button works while a skill runs; a skill that ends under the pause screen
    // leaves the field to that screen's Resume, or the run would go on behind the pause box.
    if (dynamic_cast<PauseLayer*>(getChildByTag(kTagOverlay))) return;
    resumeGame();
}

void MainScene::tutorialSkill() {
    battle::playSound("System_Alert.wav");
    pauseGame();
    controller()->showAlert(alertAction(this, &MainScene::resumeGame), nullptr, this,
                            LocalizedString("TUTORIAL_SKILL", nullptr), 1);
}

// ---- pause ----

void MainScene::pressBtn(eng::Ref*) {
    if (isGameStop_) return;
    battle::playSound("System_BtnPush.wav");
    if (PauseLayer* pause = PauseLayer::create()) {
        pause->setPosition(0, 0);
        addChild(pause, 10, kTagOverlay);
    }
    pauseGame();
}

void MainScene::pauseGame() {
    isGameStop_ = true;
    pauseAll();
}

void MainScene::resumeGame() {
    // Nothing restarts a field whose run has ended: a companion skill that finishes behind the
    // result screen would otherwise let the hero fall, or the run be ended, a second time and be
    // paid out twice.
    if (showsResult(this)) return;
    isGameStop_ = false;
    resumeAll();
}

std::vector<eng::Node*> MainScene::pausedNodes() const {
    std::vector<eng::Node*> nodes;
    if (character_) nodes.push_back(character_);
    nodes.push_back(player_);
    nodes.push_back(mapTex_);
    for (eng::Node* layer : {mapTex_->getenemyNode(), mapTex_->getenemyAtackNode()}) {
        for (const auto& child : layer->getChildren()) nodes.push_back(child.get());
    }
    return nodes;
}

void MainScene::pauseAll() {
    for (eng::Node* node : pausedNodes()) node->pauseSchedulerAndActions();
}

void MainScene::resumeAll() {
    for (eng::Node* node : pausedNodes()) node->resumeSchedulerAndActions();
}

void MainScene::startInvincible() {
    pauseAll();
    player_->moveStop();
    player_->atackEnd();
    player_->checkEnd();
    player_->resumeSchedulerAndActions();
    player_->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f), eng::ScaleTo::create(0.2f, 0.0f),
                                             callOn(this, &MainScene::warp)));
}

// ---- hit points and defeat ----

void MainScene::recoverHp(float percent) {
    if (auto* box = dynamic_cast<GameStatusBox*>(getChildByTag(kTagStatusBox))) box->recoverHP(percent);
}

void MainScene::recoverSkill() {
    if (auto* box = dynamic_cast<GameStatusBox*>(getChildByTag(kTagStatusBox))) box->recoverSkill();
}

void MainScene::recieveDamage(int64_t damage) {
    if (character_ && character_->getshieldPer() != 0) {
        damage = static_cast<int64_t>(static_cast<double>(damage) *
                                      (static_cast<double>(character_->getshieldPer()) * 0.01));
    }
    auto* state = GameStateModel::sharedInstance();
    const int64_t hp = state->getplayerHp() - damage;
    player_->recieveDamage();
    state->setplayerHp(hp < 0 ? 0 : hp);
    RunTrace::instance().event("damage", {{"amount", damage}, {"hp", state->getplayerHp()}});
    stateUpdate();
}

void MainScene::stateUpdate() {
    auto* state = GameStateModel::sharedInstance();
    const int64_t max = controller()->playerHitPoint(static_cast<int>(GameModel::getPPValue("Level")));
    if (state->getplayerHp() > max) state->setplayerHp(max);
    if (auto* box = dynamic_cast<GameStatusBox*>(getChildByTag(kTagStatusBox))) box->stateUpdate();
    if (state->getplayerHp() <= 0) gameOver();
}

void MainScene::gameOver() {
    if (isGameStop_ || showsResult(this)) return;
    battle::stopMusic();
    battle::playSound("System_Dead.wav");
    pauseGame();
    RunTrace::instance().event("defeat", {{"stage", stageNum_}, {"boss", isBoss_}, {"meter", getMeter()}});

    player_->activateStop();
    player_->animateStop();
    player_->resumeSchedulerAndActions();
    player_->runAction(eng::FadeTo::create(1.0f, 100));
    if (character_) {
        character_->atackEnd();
        character_->stopSkill();
        character_->animateStop();
        character_->resumeSchedulerAndActions();
        character_->runAction(eng::FadeTo::create(1.0f, 100));
    }
    if (ResultLayer* result = ResultLayer::create()) {
        addChild(result, 10, kTagOverlay);
        result->show();
    }
}
