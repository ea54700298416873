// MainScene: making the battle layer and its scene, the battle context's answers, starting the
// stage after the entry transition, and hit points and defeat. The stage's monsters and its ends
// are in MainSceneStage.cpp; touches, the tutorial, the skill and the pause in MainSceneInput.cpp.
#include "battle/MainScene.h"

#include "battle/MainSceneShared.h"
#include "engine/scene/NodeCast.h"

using eng::Vec2;
using namespace mainscene;

MainScene* runningMainScene() {
    return eng::nodeCast<MainScene>(GameController::sharedInstance()->getRunningScene());
}

// The scene is returned even when the layer could not be made; it then has no battle layer in it.
eng::Scene* MainScene::scene(int stageNum, bool isBoss, bool newRun) {
    eng::Scene* scene = eng::Scene::create();
    MainScene* layer = MainScene::create(stageNum, isBoss, newRun);
    if (scene && layer) scene->addChild(layer);
    return scene;
}

MainScene* MainScene::create(int stageNum, bool isBoss, bool newRun) {
    return eng::createWithInit<MainScene>(stageNum, isBoss, newRun);
}

// Builds the children in dependency order. Only the map and the hero are required, since later
// code uses both without a null check; any other part that cannot be made is left out and the
// battle goes on.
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

    // Has to come before anything below reads the run state, above all the stateUpdate at the end.
    // Without newRun, the hit points, gold and skill uses carry over from the scene before.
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
        ENG_LOGE("MainScene: the map of stage %d could not be built (is Map.plist loaded?)",
                 stageNum);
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
        // Only arms with a version above 12 get a projectile sheet of their own: 13 loads
        // "Flight_Arm_13.png", while 12 leaves the node null.
        if (atackVer > 12) {
            flightAtackEffectNode_ = eng::SpriteBatchNode::create(
                formatted("Flight_Arm_%d.png", atackVer), kProjectileCapacity);
            if (flightAtackEffectNode_) addChild(flightAtackEffectNode_, 6, kTagFlightNode);
        }
    }
    // These two companions borrow arm sheets: 4 uses number 14 and 5 uses number 16.
    if (friendVer_ == 4 || friendVer_ == 5) {
        flightAtackEffectNodeFriend_ = eng::SpriteBatchNode::create(
            friendVer_ == 4 ? "Flight_Arm_14.png" : "Flight_Arm_16.png", kProjectileCapacity);
        if (flightAtackEffectNodeFriend_)
            addChild(flightAtackEffectNodeFriend_, 7, kTagFlightNodeFriend);
    }

    player_ = Player::create(0, 3, true, isBoss);
    if (!player_) {
        ENG_LOGE("MainScene: the hero could not be made (is the hero's atlas loaded?)");
        return false;
    }
    const eng::Size hero = player_->getContentSize();
    player_->setPosition(win.width / 2, 2 * hero.height + 50);
    addChild(player_, 5, kTagPlayer);

    // The companion is a child of the hero, so it follows every move the finger makes. Boss scenes
    // have none, which is why character_ is tested before each use. characterPosReset moves it
    // back to this same offset and must change along with it.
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
    // Comes last because it fills the status box made above, and because at zero hit points it
    // runs gameOver, which needs the hero.
    stateUpdate();
    return true;
}

// ---- start ----

void MainScene::onEnter() { eng::Layer::onEnter(); }

void MainScene::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    startStage();
    RunTrace::instance().event("scene",
                               {{"class", "MainScene"}, {"stage", stageNum_}, {"boss", isBoss_}});
}

void MainScene::onExit() {
    battle::stopMusic();
    eng::Layer::onExit();
}

// Turns on input and the clock, then starts the field, except at tutorial step 1. There the field
// stands still behind the arrow until onTouchEnded sees the second swipe and calls startField
// itself.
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
        // Stages count from 0, so stage 0 reads "Stage 1". The label starts at opacity 0 so that
        // the fade-in does not begin with a flash.
        if (auto* label =
                eng::LabelBMFont::create(formatted("Stage %d", stageNum_ + 1), "LevelUp.fnt")) {
            label->setScale(1.5f);
            label->setOpacity(0);
            label->setPosition(win.width / 2, 0.42f * win.height);
            addChild(label, 10, kTagStageLabel);
            label->runAction(
                eng::Sequence::create(eng::FadeIn::create(1.0f), eng::FadeOut::create(1.0f)));
        }
    }
}

void MainScene::startField() {
    // Both startStage and the tutorial's second swipe lead here; the flag keeps the hero and the
    // monsters from being activated twice.
    if (fieldStarted_) return;
    fieldStarted_ = true;
    if (!isBoss_) mapTex_->scrollStart();
    player_->activate();
    activateEnemy();
}

// onTouchBegan sets this clock to 0, so at onTouchEnded it holds the length of the touch, which
// tells a quick swipe from a slow drag.
void MainScene::update(float dt) { touchTime_ += dt; }

// ---- hit points and defeat ----

void MainScene::recoverHp(float percent) {
    if (auto* box = dynamic_cast<GameStatusBox*>(getChildByTag(kTagStatusBox)))
        box->recoverHP(percent);
}

void MainScene::recoverSkill() {
    if (auto* box = dynamic_cast<GameStatusBox*>(getChildByTag(kTagStatusBox))) box->recoverSkill();
}

void MainScene::recieveDamage(int64_t damage) {
    // shieldPer is the percentage of damage that still gets through, not the part held back: at
    // 30, a hit of 100 costs 30. A value of 0 means no shield, so the damage stays whole.
    // Fractions are dropped, so 25 at 50 percent costs 12.
    if (character_ && character_->getshieldPer() != 0) {
        damage = static_cast<int64_t>(static_cast<double>(damage) *
                                      (static_cast<double>(character_->getshieldPer()) * 0.01));
    }
    auto* state = GameStateModel::sharedInstance();
    const int64_t hp = state->getplayerHp() - damage;
    player_->recieveDamage();
    // Hit points stop at 0: 40 less a hit of 55 is stored as 0, not -15. stateUpdate below then
    // finds the 0 and ends the run.
    state->setplayerHp(hp < 0 ? 0 : hp);
    RunTrace::instance().event("damage", {{"amount", damage}, {"hp", state->getplayerHp()}});
    stateUpdate();
}

// Caps the hit points before the box draws them, then checks for defeat. Code that lowers the hit
// points has to call this afterwards, or the defeat goes unnoticed until the next refresh.
void MainScene::stateUpdate() {
    auto* state = GameStateModel::sharedInstance();
    const int64_t max =
        controller()->playerHitPoint(static_cast<int>(GameModel::getPPValue("Level")));
    if (state->getplayerHp() > max) state->setplayerHp(max);
    if (auto* box = dynamic_cast<GameStatusBox*>(getChildByTag(kTagStatusBox))) box->stateUpdate();
    if (state->getplayerHp() <= 0) gameOver();
}

void MainScene::gameOver() {
    // stateUpdate calls this on each refresh at zero hit points. pauseGame below sets isGameStop_,
    // so a repeated call ends here and no second result screen is added.
    if (isGameStop_ || showsResult(this)) return;
    battle::stopMusic();
    battle::playSound("System_Dead.wav");
    pauseGame();
    RunTrace::instance().event("defeat",
                               {{"stage", stageNum_}, {"boss", isBoss_}, {"meter", getMeter()}});

    // pauseGame has frozen the hero's actions, so they are resumed for the fade to run. Activity
    // and animation are stopped first, or resuming would set them going again.
    player_->activateStop();
    player_->animateStop();
    player_->resumeSchedulerAndActions();
    player_->runAction(eng::FadeTo::create(1.0f, 100));
    if (character_) {
        // The companion may be in the middle of an attack or a skill, so both are ended before its
        // actions resume for the same fade.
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
