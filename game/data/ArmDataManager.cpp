/*
 * Supplies the weapon-state columns; GameModel calls create() anew for each read or save.
 */
#include "data/ArmDataManager.h"

#include "data/GameTableColumns.h"
#include "engine/base/AutoreleasePool.h"

const char* const ArmDataManager::kColumns = gametables::kArmData;

ArmDataManager* ArmDataManager::create() { return eng::createWithInit<ArmDataManager>(); }
