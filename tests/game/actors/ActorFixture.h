#pragma once
// A battle fixture for single actors: stage 0's field running with nothing on it, the map held
// still and the hero parked out of the way, so that a test places exactly the monsters, shots
// and boxes it needs at screen points and drives them with the director.
#include <string>

#include "engine/base/Geometry.h"
#include "support/BattleFixture.h"

class Enemy;
class MainScene;
class TreasureBox;

namespace testsupport {

class ActorFixture : public BattleFixture {
protected:
    /// Stage 0's field with companion `friendVer` (the "Friend" parameter): every monster, shot
    /// and box taken off, the map's scrolling stopped, the hero inactive and moved off screen.
    MainScene* quietField(int friendVer = 1);
    /// The hero back in the middle of the screen (its starting place), still inactive.
    void bringHeroBack();

    /// A monster of `kind` (5 = boss) of stage `stage` on the enemy layer, its centre at the
    /// screen point `centre`. Not activated.
    Enemy* addEnemy(int kind, eng::Vec2 centre, int stage = 0);
    /// The same with the monster's local origin (its lower left corner) at the screen point.
    Enemy* addEnemyWithOriginAt(int kind, eng::Vec2 origin, int stage = 0);
    /// A treasure box on the treasure layer, its centre at the screen point.
    TreasureBox* addBox(eng::Vec2 centre);

    /// Runs SQL on the game database (changes master rows for a test).
    void sql(const std::string& statement);
    /// Every monster of stage 0 and `kind` gets `hp` hit points (rows read when created).
    void setEnemyHp(int kind, int hp);

    /// Screen position of a node's local point.
    static eng::Vec2 onScreen(const eng::Node* node, eng::Vec2 local = eng::Vec2(0, 0));
    /// The number of sound events for `file` so far.
    int soundsPlayed(const std::string& file) const;
};

}  // namespace testsupport
