/*
 * Gives typed access to one weapon row of the master data, with texts, integers and fractions
 * stored under text keys by the base class. The keys equal the column names in
 * ArmMasterManager::kColumns, odd spellings included, so correcting a spelling on one side alone
 * would part the accessor from its column.
 */
#include "data/ArmMaster.h"

#include "engine/base/AutoreleasePool.h"

ArmMaster* ArmMaster::create() { return eng::createWithInit<ArmMaster>(); }

// Both overloads write the same key. A string literal picks the std::string one, while a bare
// nullptr picks the eng::String one, as a pointer conversion ranks above a user-defined one.
void ArmMaster::setName(eng::String* value) { setTextForKey(value, "name"); }
void ArmMaster::setName(const std::string& value) { setTextForKey(value, "name"); }
eng::String* ArmMaster::getName() const { return textForKey("name"); }
void ArmMaster::setJaName(eng::String* value) { setTextForKey(value, "jaName"); }
void ArmMaster::setJaName(const std::string& value) { setTextForKey(value, "jaName"); }
eng::String* ArmMaster::getJaName() const { return textForKey("jaName"); }
void ArmMaster::setCost(int value) { setIntForKey(value, "cost"); }
int ArmMaster::getCost() const { return intForKey("cost"); }
void ArmMaster::setAtackPoint(int value) { setIntForKey(value, "atackPoint"); }
int ArmMaster::getAtackPoint() const { return intForKey("atackPoint"); }
void ArmMaster::setDefaultGold(int value) { setIntForKey(value, "defaultGold"); }
int ArmMaster::getDefaultGold() const { return intForKey("defaultGold"); }
void ArmMaster::setAtackInterval(float value) { setFloatForKey(value, "atackInterval"); }
double ArmMaster::getAtackInterval() const { return doubleForKey("atackInterval"); }
void ArmMaster::setAtackVer(int value) { setIntForKey(value, "atackVer"); }
int ArmMaster::getAtackVer() const { return intForKey("atackVer"); }
void ArmMaster::setDiscription(eng::String* value) { setTextForKey(value, "discription"); }
void ArmMaster::setDiscription(const std::string& value) { setTextForKey(value, "discription"); }
eng::String* ArmMaster::getDiscription() const { return textForKey("discription"); }
// The Japanese text has its own key, so setting it leaves "discription" as it was.
void ArmMaster::setJaDiscription(eng::String* value) { setTextForKey(value, "jaDiscription"); }
void ArmMaster::setJaDiscription(const std::string& value) { setTextForKey(value, "jaDiscription"); }
eng::String* ArmMaster::getJaDiscription() const { return textForKey("jaDiscription"); }
// The two flags are integers with setters only, while the two drop values below are fractions with
// getters as well.
void ArmMaster::setsilverFlag(int value) { setIntForKey(value, "silverFlag"); }
void ArmMaster::setgoldFlag(int value) { setIntForKey(value, "goldFlag"); }
void ArmMaster::setsilverDrop(float value) { setFloatForKey(value, "silverDrop"); }
double ArmMaster::getsilverDrop() const { return doubleForKey("silverDrop"); }
void ArmMaster::setgoldDrop(float value) { setFloatForKey(value, "goldDrop"); }
double ArmMaster::getgoldDrop() const { return doubleForKey("goldDrop"); }
