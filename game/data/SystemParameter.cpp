#include "data/SystemParameter.h"

#include "engine/base/AutoreleasePool.h"

SystemParameter* SystemParameter::create() { return eng::createWithInit<SystemParameter>(); }

void SystemParameter::setName(eng::String* value) { setTextForKey(value, "name"); }
void SystemParameter::setName(const std::string& value) { setTextForKey(value, "name"); }
void SystemParameter::setValue(int value) { setIntForKey(value, "value"); }
int SystemParameter::getValue() const { return intForKey("value"); }
