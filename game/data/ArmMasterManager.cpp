/*
 * Supplies the weapon master columns; GameModel reads through this manager and never saves.
 */
#include "data/ArmMasterManager.h"

#include "data/GameTableColumns.h"
#include "engine/base/AutoreleasePool.h"

const char* const ArmMasterManager::kColumns = gametables::kArmMaster;

ArmMasterManager* ArmMasterManager::create() { return eng::createWithInit<ArmMasterManager>(); }
