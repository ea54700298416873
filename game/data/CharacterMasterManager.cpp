/*
 * Supplies the column list of the companion master table and the factory for its manager.
 */
#include "data/CharacterMasterManager.h"

#include "engine/base/AutoreleasePool.h"

// The adjacent literals join into one string, so each piece but the last must end with a comma.
const char* const CharacterMasterManager::kColumns =
        "name nvarchar(32), jaName nvarchar(32), jewel INTEGER DEFAULT 0, "
        "skillVer INTEGER DEFAULT 0, defaultFirstPoint INTEGER DEFAULT 0, "
        "defaultSecondPoint INTEGER DEFAULT 0, defaultGold INTEGER DEFAULT 0, "
        "defaultUseNum INTEGER DEFAULT 0, discription nvarchar(32), "
        "jaDiscriptionKey nvarchar(32)";

CharacterMasterManager* CharacterMasterManager::create() { return eng::createWithInit<CharacterMasterManager>(); }
