/*
 * Supplies the column definitions that the constructor hands to the base class; their names are
 * the keys AppToApp uses.
 */
#include "data/AppToAppManager.h"

#include "engine/base/AutoreleasePool.h"

const char* const AppToAppManager::kColumns =
        "name nvarchar(32), jaName nvarchar(32), package nvarchar(32), "
        "appId nvarchar(32), presentNum INTEGER DEFAULT 0, "
        "gettableFlag INTEGER DEFAULT 0";

AppToAppManager* AppToAppManager::create() { return eng::createWithInit<AppToAppManager>(); }
