/*
 * Supplies the companion master columns; GameModel looks rows up by id and allows for a null
 * manager.
 */
#include "data/CharacterMasterManager.h"

#include "data/GameTableColumns.h"
#include "engine/base/AutoreleasePool.h"

const char* const CharacterMasterManager::kColumns = gametables::kCharacterMaster;

CharacterMasterManager* CharacterMasterManager::create() { return eng::createWithInit<CharacterMasterManager>(); }
