/*
 * Wraps the stock column of an item row, seeded as 0.
 */
#include "data/ItemData.h"

#include "engine/base/AutoreleasePool.h"

ItemData* ItemData::create() { return eng::createWithInit<ItemData>(); }

void ItemData::setStock(int value) { setIntForKey(value, "stock"); }
