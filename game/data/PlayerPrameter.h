#pragma once
// A named integer of the player's progress and holdings (level, gold, jewels, hearts,
// equipped weapon and companion).
// A row of table "PlayerParameter" (columns: id, name, value).
#include <string>

#include "data/TarnBaseEntity.h"

class PlayerPrameter : public TarnBaseEntity {
public:
    static PlayerPrameter* create();

    void setName(eng::String* value);
    void setName(const std::string& value);
    void setValue(int value);
    int getValue() const;
};
