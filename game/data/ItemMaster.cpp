/*
 * Maps the fields of an item master row to keyed values of the base entity, under the column names
 * of ItemMasterManager::kColumns. Two keys differ from their method names, so go by the key when
 * matching a column.
 */
#include "data/ItemMaster.h"

#include "engine/base/AutoreleasePool.h"

ItemMaster* ItemMaster::create() { return eng::createWithInit<ItemMaster>(); }

void ItemMaster::setName(eng::String* value) { setTextForKey(value, "name"); }
void ItemMaster::setName(const std::string& value) { setTextForKey(value, "name"); }
void ItemMaster::setJaName(eng::String* value) { setTextForKey(value, "jaName"); }
void ItemMaster::setJaName(const std::string& value) { setTextForKey(value, "jaName"); }
void ItemMaster::setSkillVer(int value) { setIntForKey(value, "skillVer"); }
void ItemMaster::setSkillFirstPoint(int value) { setIntForKey(value, "skillFirstPoint"); }
int ItemMaster::getSkillFirstPoint() const { return intForKey("skillFirstPoint"); }
// The seeder passes a real CSV field cut toward zero, so 2.9 is stored as 2.
void ItemMaster::setSkillSecondPoint(int value) { setIntForKey(value, "skillSecondPoint"); }
// The column is "dropPer", not "drop"; getter and setter must share this key.
void ItemMaster::setDrop(int value) { setIntForKey(value, "dropPer"); }
int ItemMaster::getDrop() const { return intForKey("dropPer"); }
void ItemMaster::setStock(int value) { setIntForKey(value, "stock"); }
void ItemMaster::setDiscription(eng::String* value) { setTextForKey(value, "discription"); }
void ItemMaster::setDiscription(const std::string& value) { setTextForKey(value, "discription"); }
// The text goes under "jaDiscriptionKey", in both overloads.
void ItemMaster::setJaDiscription(eng::String* value) { setTextForKey(value, "jaDiscriptionKey"); }
void ItemMaster::setJaDiscription(const std::string& value) { setTextForKey(value, "jaDiscriptionKey"); }
