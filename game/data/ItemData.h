#pragma once
// The player's state of one item (id = item id); the stock is kept but not used.
// A row of table "ItemData" (columns: id, stock).
#include <string>

#include "data/TarnBaseEntity.h"

class ItemData : public TarnBaseEntity {
public:
    static ItemData* create();

    void setStock(int value);
};
