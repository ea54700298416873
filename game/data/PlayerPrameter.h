#pragma once
// A named integer of the player's progress and holdings (level, gold, jewels, hearts,
// equipped weapon and companion).
// A row of table "PlayerParameter" (columns: id, name, value).
#include <cstdint>
#include <string>

#include "data/TarnBaseEntity.h"

class PlayerPrameter : public TarnBaseEntity {
public:
    static PlayerPrameter* create();

    void setName(eng::String* value);
    void setName(const std::string& value);
    /// The full 64-bit value (SQLite's INTEGER holds it; rows of older files read the same).
    void setValue(int64_t value);
    int64_t getValue() const;
};
