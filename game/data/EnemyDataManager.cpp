/*
 * Supplies the column list of the monster table and the factory for its manager.
 */
#include "data/EnemyDataManager.h"

#include "engine/base/AutoreleasePool.h"

// Enemies are looked up by type and area, so these names must match EnemyData's keys.
const char* const EnemyDataManager::kColumns =
        "name nvarchar(32), jaName nvarchar(32), type INTEGER DEFAULT 0, "
        "area INTEGER DEFAULT 0, hp INTEGER DEFAULT 0, atack INTEGER DEFAULT 0, "
        "atackType INTEGER DEFAULT 0, gold INTEGER DEFAULT 0, exp INTEGER DEFAULT 0";

EnemyDataManager* EnemyDataManager::create() { return eng::createWithInit<EnemyDataManager>(); }
