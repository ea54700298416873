/*
 * Gives typed access to one weapon state row through integer values under text keys. The keys must
 * stay equal to the column names in ArmDataManager::kColumns.
 */
#include "data/ArmData.h"

#include "engine/base/AutoreleasePool.h"

ArmData* ArmData::create() { return eng::createWithInit<ArmData>(); }

void ArmData::setLevel(int value) { setIntForKey(value, "level"); }
int ArmData::getLevel() const { return intForKey("level"); }
void ArmData::setStock(int value) { setIntForKey(value, "stock"); }
int ArmData::getStock() const { return intForKey("stock"); }
void ArmData::setComposite(int value) { setIntForKey(value, "composite"); }
int ArmData::getComposite() const { return intForKey("composite"); }
