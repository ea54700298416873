/*
 * Defines the column text that the constructor hands to GameTableManager, and the manager's
 * factory.
 */
#include "data/PlayerParameterManager.h"

#include "engine/base/AutoreleasePool.h"

const char* const PlayerParameterManager::kColumns =
        "name nvarchar(32), value INTEGER DEFAULT 0";

PlayerParameterManager* PlayerParameterManager::create() { return eng::createWithInit<PlayerParameterManager>(); }
