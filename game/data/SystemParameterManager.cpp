/*
 * Defines the column text that the constructor hands to GameTableManager, and the manager's
 * factory.
 */
#include "data/SystemParameterManager.h"

#include "engine/base/AutoreleasePool.h"

const char* const SystemParameterManager::kColumns =
        "name nvarchar(32), value INTEGER DEFAULT 0";

SystemParameterManager* SystemParameterManager::create() { return eng::createWithInit<SystemParameterManager>(); }
