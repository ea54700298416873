/*
 * Ties the ItemMaster manager to its column list and creates instances through their init.
 */
#include "data/ItemMasterManager.h"

#include "data/GameTableColumns.h"
#include "engine/base/AutoreleasePool.h"

const char* const ItemMasterManager::kColumns = gametables::kItemMaster;

ItemMasterManager* ItemMasterManager::create() { return eng::createWithInit<ItemMasterManager>(); }
