/*
 * Takes the table's column definitions from the shared gametables constants, so column edits
 * belong there.
 */
#include "data/PlayerParameterManager.h"

#include "data/GameTableColumns.h"
#include "engine/base/AutoreleasePool.h"

const char* const PlayerParameterManager::kColumns = gametables::kPlayerParameter;

PlayerParameterManager* PlayerParameterManager::create() { return eng::createWithInit<PlayerParameterManager>(); }
