/*
 * Ties the ItemData manager to its column list and creates initialised instances.
 */
#include "data/ItemDataManager.h"

#include "data/GameTableColumns.h"
#include "engine/base/AutoreleasePool.h"

const char* const ItemDataManager::kColumns = gametables::kItemData;

ItemDataManager* ItemDataManager::create() { return eng::createWithInit<ItemDataManager>(); }
