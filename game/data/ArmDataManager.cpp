/*
 * Supplies the columns of the weapon state table, all integers that default to 0.
 */
#include "data/ArmDataManager.h"

#include "engine/base/AutoreleasePool.h"

const char* const ArmDataManager::kColumns =
        "level INTEGER DEFAULT 0, stock INTEGER DEFAULT 0, composite INTEGER DEFAULT 0";

ArmDataManager* ArmDataManager::create() { return eng::createWithInit<ArmDataManager>(); }
