/*
 * Keeps both columns as dictionary texts: a number set here is stored in decimal form and parsed
 * anew at each read.
 */
#include "data/PlayerPrameter.h"

#include "engine/base/AutoreleasePool.h"

PlayerPrameter* PlayerPrameter::create() { return eng::createWithInit<PlayerPrameter>(); }

void PlayerPrameter::setName(eng::String* value) { setTextForKey(value, "name"); }
void PlayerPrameter::setName(const std::string& value) { setTextForKey(value, "name"); }
void PlayerPrameter::setValue(int64_t value) { setInt64ForKey(value, "value"); }
int64_t PlayerPrameter::getValue() const { return int64ForKey("value"); }
