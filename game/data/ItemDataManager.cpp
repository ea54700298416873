/*
 * Supplies the single-column list and the factory for the item state table.
 */
#include "data/ItemDataManager.h"

#include "engine/base/AutoreleasePool.h"

const char* const ItemDataManager::kColumns =
        "stock INTEGER DEFAULT 0";

ItemDataManager* ItemDataManager::create() { return eng::createWithInit<ItemDataManager>(); }
