#pragma once
// The player's state of one weapon (id = weapon id): level, copies owned, combines done.
// A row of table "ArmData" (columns: id, level, stock, composite).
#include <string>

#include "data/TarnBaseEntity.h"

class ArmData : public TarnBaseEntity {
public:
    static ArmData* create();

    void setLevel(int value);
    int getLevel() const;
    void setStock(int value);
    int getStock() const;
    void setComposite(int value);
    int getComposite() const;
};
