#pragma once
// The player's state of one companion (id = companion id): level and whether it is
// unlocked.
// A row of table "CharacterData" (columns: id, level, unlock).
#include <string>

#include "data/TarnBaseEntity.h"

class CharacterData : public TarnBaseEntity {
public:
    static CharacterData* create();

    void setLevel(int value);
    int getLevel() const;
    void setUnlock(int value);
    int getUnlock() const;
};
