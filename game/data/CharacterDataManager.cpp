/*
 * Supplies the columns of the companion state table, both integers that default to 0.
 */
#include "data/CharacterDataManager.h"

#include "engine/base/AutoreleasePool.h"

const char* const CharacterDataManager::kColumns =
        "level INTEGER DEFAULT 0, unlock INTEGER DEFAULT 0";

CharacterDataManager* CharacterDataManager::create() { return eng::createWithInit<CharacterDataManager>(); }
