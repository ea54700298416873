#include "data/PlayerPrameter.h"

#include "engine/base/AutoreleasePool.h"

PlayerPrameter* PlayerPrameter::create() { return eng::createWithInit<PlayerPrameter>(); }

void PlayerPrameter::setName(eng::String* value) { setTextForKey(value, "name"); }
void PlayerPrameter::setName(const std::string& value) { setTextForKey(value, "name"); }
void PlayerPrameter::setValue(int value) { setIntForKey(value, "value"); }
int PlayerPrameter::getValue() const { return intForKey("value"); }
