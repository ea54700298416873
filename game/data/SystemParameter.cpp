/*
 * Keeps name and value as dictionary texts; the value is converted in 64 bits, so numbers beyond
 * the int range survive storing and reading.
 */
#include "data/SystemParameter.h"

#include "engine/base/AutoreleasePool.h"

SystemParameter* SystemParameter::create() { return eng::createWithInit<SystemParameter>(); }

void SystemParameter::setName(eng::String* value) { setTextForKey(value, "name"); }
void SystemParameter::setName(const std::string& value) { setTextForKey(value, "name"); }
void SystemParameter::setValue(int64_t value) { setInt64ForKey(value, "value"); }
int64_t SystemParameter::getValue() const { return int64ForKey("value"); }
