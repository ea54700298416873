/*
 * Supplies the companion-state columns; GameModel's save first reads the old row when events are
 * recorded.
 */
#include "data/CharacterDataManager.h"

#include "data/GameTableColumns.h"
#include "engine/base/AutoreleasePool.h"

const char* const CharacterDataManager::kColumns = gametables::kCharacterData;

CharacterDataManager* CharacterDataManager::create() { return eng::createWithInit<CharacterDataManager>(); }
