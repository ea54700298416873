/*
 * Gives the columns of an enemy row typed accessors over the base entity's keyed values; nothing
 * is stored in this class itself. Each key must be spelled like its column in
 * EnemyDataManager::kColumns, "atack" included. The seeder fills such an entity from a CSV row,
 * and GameModel uses one as a search pattern.
 */
#include "data/EnemyData.h"

#include "engine/base/AutoreleasePool.h"

EnemyData* EnemyData::create() { return eng::createWithInit<EnemyData>(); }

void EnemyData::setName(eng::String* value) { setTextForKey(value, "name"); }
void EnemyData::setName(const std::string& value) { setTextForKey(value, "name"); }
eng::String* EnemyData::getName() const { return textForKey("name"); }
void EnemyData::setJaName(eng::String* value) { setTextForKey(value, "jaName"); }
void EnemyData::setJaName(const std::string& value) { setTextForKey(value, "jaName"); }
eng::String* EnemyData::getJaName() const { return textForKey("jaName"); }
// Together with area this selects a row: GameModel::getEnemyData(5, 2) sets type 5 and area 2 on a
// fresh entity and searches with it.
void EnemyData::setType(int value) { setIntForKey(value, "type"); }
int EnemyData::getType() const { return intForKey("type"); }
void EnemyData::setArea(int value) { setIntForKey(value, "area"); }
int EnemyData::getArea() const { return intForKey("area"); }
void EnemyData::setHp(int value) { setIntForKey(value, "hp"); }
int EnemyData::getHp() const { return intForKey("hp"); }
void EnemyData::setAtack(int value) { setIntForKey(value, "atack"); }
int EnemyData::getAtack() const { return intForKey("atack"); }
void EnemyData::setAtackType(int value) { setIntForKey(value, "atackType"); }
int EnemyData::getAtackType() const { return intForKey("atackType"); }
void EnemyData::setGold(int value) { setIntForKey(value, "gold"); }
int EnemyData::getGold() const { return intForKey("gold"); }
void EnemyData::setExp(int value) { setIntForKey(value, "exp"); }
int EnemyData::getExp() const { return intForKey("exp"); }
