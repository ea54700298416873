/*
 * Sets up a battle with an empty, still field and puts single monsters and boxes on it at screen
 * points. A battle has to be started first, by quietField or startBattle, since the placing
 * methods work on its map. Screen points are converted into the space of the layer that will hold
 * the node, so a test need not know where the map stands. A monster or box that cannot be created
 * is reported as a failure and gives null. Master rows are changed through sql, and sounds are
 * counted from recorded events.
 */
#include "ActorFixture.h"

#include <gtest/gtest.h>

#include "actors/Enemy.h"
#include "actors/TreasureBox.h"
#include "battle/MainScene.h"
#include "battle/MapTexture.h"
#include "battle/Player.h"
#include "data/EnemyDataManager.h"
#include "data/GameModel.h"
#include "engine/scene/Director.h"

namespace testsupport {

MainScene* ActorFixture::quietField(int friendVer) {
    // Set before startBattle, so that the battle starts with this companion.
    GameModel::setPPValue("Friend", friendVer);
    MainScene* scene = startBattle(0, false);
    if (!scene) return nullptr;
    clearField();
    scene->getmapTex()->scrollStop();
    Player* hero = scene->getplayer();
    hero->activateStop();
    hero->setPosition(-400, -400);
    return scene;
}

void ActorFixture::bringHeroBack() {
    Player* hero = battle()->getplayer();
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    hero->setPosition(win.width / 2, 2 * hero->getContentSize().height + 50);
}

Enemy* ActorFixture::addEnemy(int kind, eng::Vec2 centre, int stage) {
    Enemy* enemy = Enemy::create(GameModel::getEnemyData(kind, stage));
    EXPECT_NE(enemy, nullptr) << "no monster of kind " << kind << " on stage " << stage;
    if (!enemy) return nullptr;
    eng::Node* layer = battle()->getmapTex()->getenemyNode();
    layer->addChild(enemy, 4, 1);
    enemy->setPosition(layer->convertToNodeSpace(centre));
    return enemy;
}

Enemy* ActorFixture::addEnemyWithOriginAt(int kind, eng::Vec2 origin, int stage) {
    Enemy* enemy = addEnemy(kind, origin, stage);
    if (!enemy) return nullptr;
    // Shift by the distance between the asked origin and where the origin landed.
    const eng::Vec2 landed = onScreen(enemy);
    eng::Node* layer = enemy->getParent();
    // Converting both points gives the shift in layer units, wherever the layer stands. If the
    // origin asked for is (40,600) and it landed at (25,580), the monster moves by (15,20) in an
    // unscaled layer.
    const eng::Vec2 shift = layer->convertToNodeSpace(origin) - layer->convertToNodeSpace(landed);
    enemy->setPosition(enemy->getPosition() + shift);
    return enemy;
}

TreasureBox* ActorFixture::addBox(eng::Vec2 centre) {
    TreasureBox* box = TreasureBox::create();
    EXPECT_NE(box, nullptr);
    if (!box) return nullptr;
    eng::Node* layer = battle()->getmapTex()->gettreasureNode();
    layer->addChild(box, 99, 1);
    box->setPosition(layer->convertToNodeSpace(centre));
    return box;
}

void ActorFixture::sql(const std::string& statement) {
    EnemyDataManager* manager = EnemyDataManager::create();
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->sqlExec(statement.c_str())) << statement;
}

void ActorFixture::setEnemyHp(int kind, int hp) {
    sql("update EnemyData set hp = " + std::to_string(hp) + " where type = " + std::to_string(kind) +
        " and area = 0");
}

eng::Vec2 ActorFixture::onScreen(const eng::Node* node, eng::Vec2 local) { return node->convertToWorldSpace(local); }

int ActorFixture::soundsPlayed(const std::string& file) const {
    int n = 0;
    for (const auto& event : eventsNamed("sound")) {
        if (event.value("file", "") == file) ++n;
    }
    return n;
}

}  // namespace testsupport
