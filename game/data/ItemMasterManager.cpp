/*
 * Supplies the column list of the item master table and the factory for its manager.
 */
#include "data/ItemMasterManager.h"

#include "engine/base/AutoreleasePool.h"

// A column renamed here needs the same new key in ItemMaster's accessors.
const char* const ItemMasterManager::kColumns =
        "name nvarchar(32), jaName nvarchar(32), skillVer INTEGER DEFAULT 0, "
        "skillFirstPoint INTEGER DEFAULT 0, skillSecondPoint INTEGER DEFAULT 0, "
        "dropPer INTEGER DEFAULT 0, stock INTEGER DEFAULT 0, discription nvarchar(32), "
        "jaDiscriptionKey nvarchar(32)";

ItemMasterManager* ItemMasterManager::create() { return eng::createWithInit<ItemMasterManager>(); }
