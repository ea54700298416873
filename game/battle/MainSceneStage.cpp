// MainScene's stage: placing the monsters and the boss, the map's layers as the actors see them,
// and every end of a field and of a boss (the boss hand-over, door, next stage, last stage, warp).
#include <iterator>

#include "battle/MainScene.h"
#include "battle/MainSceneShared.h"
#include "engine/scene/NodeCast.h"

using eng::Vec2;
using namespace mainscene;

// ---- stage building ----

void MainScene::placeEnemy(int kind, float x, float y, FieldRows& rows) {
    // Enemy::create only reads its row, so the monsters of a kind share the one read.
    const bool kept = kind >= 0 && kind < static_cast<int>(std::size(rows.byKind));
    // Only kinds inside the table are remembered. Another kind still works, but its row is read
    // anew for each monster.
    EnemyData* row = kept ? rows.byKind[kind].get() : nullptr;
    if (!row) {
        row = GameModel::getEnemyData(kind, stageNum_);
        // A failed read is not stored, so the next monster of that kind tries again.
        if (kept && row) rows.byKind[kind] = row;
    }
    Enemy* enemy = row ? Enemy::create(row) : nullptr;
    if (!enemy) {
        ENG_LOGE("MainScene: no enemy of kind %d for stage %d (EnemyData row or picture missing)",
                 kind, stageNum_);
        // A missing row or picture costs this one monster; the rest of the field is still built.
        return;
    }
    enemy->setPosition(x, y);
    mapTex_->getenemyNode()->addChild(enemy, 4, 1);
}

// Fills the field in three passes: 20 rows of three monsters, one to three full-width walls, then
// random extras between the rows. The walls must stand before the extras, which test their spot
// against the monsters already placed.
void MainScene::adventEnemy() {
    using eng::platform::arc4random;
    const eng::Size win = winSize();
    // The first row waits one and a half window heights up the strip, and the rest of the scroll
    // length is split into 20 gaps. For a window 480 high, a is 720 and b is (5280 - 720) / 20 =
    // 228, so the last row stands at 720 + 19 * 228 = 5052, still short of the strip's end.
    const float a = 1.5f * win.height;
    const float b = (MapTexture::kScrollLength - a) / 20.0f;
    FieldRows rows;

    for (int j = 0; j < 20; ++j) {
        // The left column is 0 to 3, so a trio covers at most columns 3 to 5 and the seventh
        // column stays open in every such row.
        const int column = static_cast<int>(arc4random() & 3u);
        for (int i = 0; i < 3; ++i) {
            // The kind rises by one every four rows, from 0 to 4. About half of the monsters are
            // one or two kinds weaker, with 0 as the floor: rows 16 to 19 hold kinds 4, 3 and 2,
            // while rows 0 to 3 hold only kind 0.
            const int base = j / 4;
            int kind = base;
            if (arc4random() & 1u)
                kind = std::max(0, base - 1 - static_cast<int>(arc4random() & 1u));
            placeEnemy(kind, kColumnWidth * static_cast<float>(column + i) + kColumnOffset,
                       a + b * static_cast<float>(j), rows);
        }
    }

    const int walls = static_cast<int>(arc4random() % 3u) + 1;
    for (int k = 0; k < walls; ++k) {
        // Walls stand half a gap above rows 16, 8 and 0, in that order, so a single wall is always
        // the far one. With a = 720 and b = 228 they are at 4482, 2658 and 834.
        const float y = b * static_cast<float>(16 - 8 * k) + 0.5f * b + a;
        for (int i = 0; i < 7; ++i)
            placeEnemy(0, kColumnWidth * static_cast<float>(i) + kColumnOffset, y, rows);
    }

    for (int k = 0; k < 20; ++k) {
        // The draw passes for 0 to 25, so each gap has a 26 in 100 chance of an extra.
        if (arc4random() % 100u > 25u) continue;
        // Column 4 is the last that leaves room for three monsters side by side in seven columns.
        const int column = static_cast<int>(arc4random() % 5u);
        const Vec2 spot(kColumnWidth * static_cast<float>(column) + kColumnOffset,
                        a + b * (static_cast<float>(k) - 0.5f));
        // Extras for k = 1, 9 and 17 share the height of a possible wall. A wall fills all the
        // columns, so testing the one spot is enough to find it.
        bool covered = false;
        for (const auto& node : getAllEnemy()) {
            if (eng::nodeCast<Enemy>(node.get()) &&
                controller()->getViewRect(node.get()).containsPoint(spot)) {
                covered = true;
                break;
            }
        }
        if (covered) continue;
        if (arc4random() % 100u <= 49u) {
            for (int i = 0; i < 3; ++i)
                placeEnemy(0, spot.x + kColumnWidth * static_cast<float>(i), spot.y, rows);
        } else if (TreasureBox* box = TreasureBox::create()) {
            // The box takes the middle of the three columns that a trio would have filled.
            box->setPosition(spot.x + kColumnWidth, spot.y);
            mapTex_->gettreasureNode()->addChild(box, 99, 1);
        }
    }
}

// Sets up the boss scene: the boss stands on 0.62 of the window height, with the gate's foot 60
// units higher. Player::move turns the hero back at that same gate line, so the two numbers must
// change together.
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
        ENG_LOGE("MainScene: no boss for stage %d (EnemyData row of kind 5 or picture missing)",
                 stageNum_);
    }
    if (auto* gate = eng::Sprite::create("BackgroundGate.png")) {
        gate->setAnchorPoint(Vec2(0.5f, 0));
        gate->setPosition(bossPos.x, bossPos.y + 60);
        mapTex_->addChild(gate, 2, 1);
        // doorOpan() later takes the closed gate's place from this pointer, and lastStageClear()
        // measures from it.
        mapTex_->setwall(gate);
    }
    skillEnabled_ = false;
}

void MainScene::activateEnemy() {
    for (const auto& node : getAllEnemy()) {
        if (auto* enemy = eng::nodeCast<Enemy>(node.get())) enemy->activete();
    }
}

// Returns a copy of the child list whose references hold the nodes, so a caller can go on looping
// while a hit takes monsters off the map. It is empty when there is no map yet.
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

// Distance over the whole run, 1000 for each stage. Halfway through the field of stage 2 it is
// 2500. The boss scene's map does not scroll, so the extra 1000 stands for the field already
// crossed and gives 3000.
int MainScene::getMeter() const {
    return mapTex_->getMeter() + 1000 * stageNum_ + (isBoss_ ? 1000 : 0);
}

// Only the scrolling field is pushed back; in a boss scene Player::clash() throws the hero back
// instead.
void MainScene::clashEnemy() {
    if (!isBoss_) mapTex_->clash();
}

// ---- the end of a field and of a boss ----

eng::Scene* MainScene::createBossScene() const { return MainScene::scene(stageNum_, true, false); }

bool MainScene::isCompanionSkillRunning() const { return character_ && character_->getskillRun(); }

void MainScene::playerDoubleGoldStart() {
    if (player_) player_->doubleGoldStart();
}

void MainScene::playerDoubleAtackStart() {
    if (player_) player_->doubleAtackStart();
}

// Called by the map when the strip ends. The hero now walks out over the top by himself, and
// Player::move then asks for the boss scene. He has to stay active here, since moveStart() does
// nothing for an inactive hero.
void MainScene::startBossBattle() {
    isGameStop_ = true;
    player_->moveStart();
    player_->atackEnd();
    if (character_) character_->stopSkill();
    RunTrace::instance().event("bossBattle", {{"stage", stageNum_}});
}

// Starts the chain after a beaten boss: Player::bossClear moves the hero, then opens the door or
// calls lastStageClear(), and both ways arrive at clearStageAfter().
void MainScene::clearStage(float seconds) {
    isGameStop_ = true;
    player_->bossClear(seconds);
    RunTrace::instance().event("clearStage", {{"stage", stageNum_}});
}

void MainScene::doorOpan() {
    battle::playSound("System_DoorOpen.wav");
    eng::Sprite* open = eng::Sprite::create("BackgroundGate_Open.png");
    // Without the picture the closed gate stays and the hero's walk goes on all the same.
    if (!open) return;
    open->setAnchorPoint(Vec2(0.5f, 0));
    if (eng::Node* wall = mapTex_->getwall()) {
        // The place must be read before the closed gate is removed, as removal may destroy it.
        open->setPosition(wall->getPosition());
        wall->removeFromParent();
    }
    mapTex_->addChild(open, 2, 1);
    // Replaces the pointer to the gate just removed, so getwall() leads to a live node.
    mapTex_->setwall(open);
}

void MainScene::lastStageClear() {
    doorOpan();
    const eng::Size win = winSize();
    princess_ = Character::create(9, 0, true);
    if (princess_) {
        // With no gate on the map, the height falls back to the one adventBoss() gives it.
        const float wallY =
            mapTex_->getwall() ? mapTex_->getwall()->getPositionY() : 0.62f * win.height + 60;
        princess_->setPosition(win.width / 2, wallY + princess_->getContentSize().height / 2);
        mapTex_->addChild(princess_, 5, 4);
        princess_->runAction(eng::Sequence::create(
            eng::DelayTime::create(1.0f),
            eng::MoveTo::create(2.0f, Vec2(0.56f * win.width, 0.5f * win.height))));
    }
    // Both figures wait 1 s and walk 2 s, ending either side of the centre at mid height: in a
    // window 320 wide, at 179.2 and 140.8. The hero's action alone carries the story on, so it
    // continues even when the other figure could not be created.
    player_->runAction(
        eng::Sequence::create(eng::DelayTime::create(1.0f),
                              eng::MoveTo::create(2.0f, Vec2(0.44f * win.width, 0.5f * win.height)),
                              callOn(this, &MainScene::lastStageClearAfter)));
}

void MainScene::lastStageClearAfter() {
    battle::playMusic("BGM_Clear.mp3");
    if (princess_) {
        princess_->setDiraction(1);
        princess_->animateStart();
    }
    // The direction is set before the animation starts, because animateStart() picks its frames by
    // it.
    player_->setdiraction(2);
    player_->animateStart();
    eng::Sprite* heart = eng::Sprite::create("Icon_Heart.png");
    if (!heart) {
        // The heart's action is what leads on to clearStageAfter(), so without a heart the step is
        // made directly or the run would stop here.
        clearStageAfter();
        return;
    }
    // Starts invisible and grows to full size after half a second; the whole sequence takes 0.5 +
    // 0.2 + 0.2 + 1.2 = 2.1 s.
    heart->setScale(0);
    heart->setPosition(winSize().width / 2, player_->getPositionY() + 40);
    mapTex_->addChild(heart, 5, 1);
    heart->runAction(eng::Sequence::create(
        eng::DelayTime::create(0.5f),
        eng::Spawn::create(eng::MoveBy::create(0.2f, Vec2(0, 5)), eng::ScaleTo::create(0.2f, 1.0f)),
        eng::MoveBy::create(0.2f, Vec2(0, -5)), eng::DelayTime::create(1.2f),
        callOn(this, &MainScene::clearStageAfter)));
}

// Both endings of a boss meet here. The choices below go from weakest to strongest, each
// overwriting the one before: next stage, the offer to share, the first clear, the end of the
// game.
void MainScene::clearStageAfter() {
    player_->activateStop();
    void (MainScene::*next)() = &MainScene::nextStage;
    auto* state = GameStateModel::sharedInstance();
    // At half of the hit points or less (no hit points at all counts too).
    const int64_t hp = state->getplayerHp();
    // Testing for zero first also keeps it out of the division. With a maximum of 100, 50 points
    // give 2.0 and the offer, while 51 give about 1.96 and go straight on.
    if (hp <= 0 || static_cast<double>(state->getmaxPlayerHp()) / static_cast<double>(hp) >= 2.0) {
        next = &MainScene::tweetPromotionAlert;
    }
    // The saved value is one more than the highest stage cleared here. Clearing stage 3 with 3
    // saved is a first clear and stores 4; clearing it again finds 4 < 4 false.
    const bool firstClear = GameModel::getSPValue("Stage") < stageNum_ + 1;
    if (firstClear) next = &MainScene::clearStageFirst;
    if (stageNum_ > 18) next = &MainScene::gameClear;
    if (firstClear) {
        // The stage reached and the jewel of its first clear are one write: a kill before the
        // alert that tells of the jewel must not keep the stage and lose the jewel.
        PlayerAction clear("the first clear of a stage");
        GameModel::setSPValue("Stage", stageNum_ + 1);
        // The jewel goes with the alert that tells of it, so the first clear that ends the game
        // saves the stage but adds none.
        if (next == &MainScene::clearStageFirst) GameModel::addPPValue("Jewel", 1);
    }
    runAction(eng::Sequence::create(eng::DelayTime::create(0.8f), callOn(this, next)));
}

void MainScene::nextStage() {
    // The old scene lives on during the one-second fade, so the hero's timers are stopped first.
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

// Either answer ends in the next stage: the first by way of tweetPromotion(), the second at once.
void MainScene::tweetPromotionAlert() {
    battle::playSound("System_Alert.wav");
    controller()->showAlert(alertAction(this, &MainScene::tweetPromotion),
                            alertAction(this, &MainScene::nextStage), this,
                            LocalizedString("TWEET_PROMOTION_BOSS", nullptr), 0);
}

void MainScene::tweetPromotion() {
    const eng::Size win = winSize();
    auto row = GameModel::getEnemyData(5, stageNum_);
    Enemy* picture = row ? Enemy::create(row) : nullptr;
    // The boss is shown in the middle of the window only around postTweet(), so that the shared
    // screenshot has him in it. A missing picture leaves the text to be sent alone with the battle
    // view.
    if (picture) {
        picture->setPosition(win.width / 2, win.height / 2);
        addChild(picture, 4, kTagBossPicture);
    }
    const bool japanese = eng::platform::currentLanguage() == eng::LanguageType::Japanese;
    eng::String* name = row ? (japanese ? row->getJaName() : row->getName()) : nullptr;
    // A missing row or name becomes an empty string, so the text can still be put together.
    const std::string bossName = name ? name->str() : std::string();
    char text[512];
    // Stages count from 0 inside the game and from 1 in the text. Anything beyond 511 bytes is cut
    // off.
    snprintf(text, sizeof text, "%s%d%s%s%s", LocalizedString("TWEET_BOSS_1", nullptr),
             stageNum_ + 1, LocalizedString("TWEET_BOSS_2", nullptr), bossName.c_str(),
             LocalizedString("TWEET_BOSS_3", nullptr));
    controller()->postTweet(text, gameWebLink());
    if (picture) picture->removeFromParent();
    controller()->showAlert(alertAction(this, &MainScene::nextStage), nullptr, this,
                            LocalizedString("TWEET_PROMOTION_BOSS_AFTER", nullptr), 1);
    // Runs as soon as the alert is up, without waiting for its button.
    recoverHp(100);
}

// The end of the chain: no scene follows from here, and once the result layer is a child,
// showsResult() reports the run as over.
void MainScene::gameClear() {
    RunTrace::instance().event("gameClear", {{"stage", stageNum_}});
    if (ResultLayer* result = ResultLayer::create()) {
        addChild(result, 10, kTagOverlay);
        result->show();
    }
}

// Jumps to the boss of the highest stage cleared, but never backwards. With 6 saved, a warp from
// stage 2 leads to the boss of stage 5; with 0 saved, the -1 loses to the current stage.
void MainScene::warp() {
    const int target =
        std::max<int>(stageNum_, static_cast<int>(GameModel::getSPValue("Stage")) - 1);
    RunTrace::instance().event("warp", {{"from", stageNum_}, {"to", target}});
    eng::Director::getInstance()->replaceScene(
        eng::TransitionRotoZoom::create(1.5f, MainScene::scene(target, true, false)));
}
