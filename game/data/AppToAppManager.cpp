/*
 * Supplies the offer table's columns and the factory GameModel calls for each lookup or save.
 */
#include "data/AppToAppManager.h"

#include "data/GameTableColumns.h"
#include "engine/base/AutoreleasePool.h"

const char* const AppToAppManager::kColumns = gametables::kAppToApp;

AppToAppManager* AppToAppManager::create() { return eng::createWithInit<AppToAppManager>(); }
