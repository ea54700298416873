/*
 * Supplies the monster columns; GameModel searches by type and area and takes the last match.
 */
#include "data/EnemyDataManager.h"

#include "data/GameTableColumns.h"
#include "engine/base/AutoreleasePool.h"

const char* const EnemyDataManager::kColumns = gametables::kEnemyData;

EnemyDataManager* EnemyDataManager::create() { return eng::createWithInit<EnemyDataManager>(); }
