// MainScene's input: steering the hero from the finger, swipes, the tutorial's steps, the
// companion's skill, the back key, and pausing and resuming the field.
#include "battle/MainScene.h"
#include "battle/MainSceneShared.h"

using eng::Vec2;
using namespace mainscene;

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
    const float x =
        std::clamp(playerPos_.x + (location.x - touchBeganPos_.x), half, winSize().width - half);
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
        runAction(eng::Sequence::create(eng::DelayTime::create(1.7f),
                                        callOn(this, &MainScene::tutorialSkill)));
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
    player_->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f),
                                             eng::ScaleTo::create(0.2f, 0.0f),
                                             callOn(this, &MainScene::warp)));
}
