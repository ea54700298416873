/*
 * Gives typed access to one companion state row; both values are integers under keys equal to the
 * columns in CharacterDataManager::kColumns.
 */
#include "data/CharacterData.h"

#include "engine/base/AutoreleasePool.h"

CharacterData* CharacterData::create() { return eng::createWithInit<CharacterData>(); }

void CharacterData::setLevel(int value) { setIntForKey(value, "level"); }
int CharacterData::getLevel() const { return intForKey("level"); }
void CharacterData::setUnlock(int value) { setIntForKey(value, "unlock"); }
int CharacterData::getUnlock() const { return intForKey("unlock"); }
