/*
 * Converts between C++ values and the texts of a row's dictionary. The typed setters all end in a
 * String under the key, and the number getters parse that text at each call, so a row read from
 * SQLite behaves like one filled by setters.
 */
#include "data/TarnBaseEntity.h"

#include <cstdio>
#include <cstdlib>

#include "engine/base/AutoreleasePool.h"

TarnBaseEntity* TarnBaseEntity::create() { return eng::createWithInit<TarnBaseEntity>(); }

std::string TarnBaseEntity::toString() const {
    std::string text;
    for (const auto& entry : *this) {
        auto* value = dynamic_cast<eng::String*>(entry.value.get());
        text += " " + entry.key + " = " + (value ? value->str() : std::string()) + " :";
    }
    return text;
}

void TarnBaseEntity::setIntForKey(int value, const char* key) {
    setString(std::to_string(value), key);
}

void TarnBaseEntity::setInt64ForKey(int64_t value, const char* key) {
    setString(std::to_string(value), key);
}

// Six decimals are kept: 0.1234567 is stored as "0.123457". The longest finite float needs 47
// characters, so 64 hold it.
void TarnBaseEntity::setFloatForKey(float value, const char* key) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    setString(text, key);
}

// Null becomes an empty string, so the key stays in the entity and still takes part in its SQL.
void TarnBaseEntity::setTextForKey(eng::String* value, const char* key) {
    setObject(value ? value : eng::String::create(""), key);
}

void TarnBaseEntity::setTextForKey(const std::string& value, const char* key) {
    setString(value, key);
}

int TarnBaseEntity::intForKey(const char* key) const {
    auto* text = stringForKey(key);
    return text ? text->intValue() : 0;
}

int64_t TarnBaseEntity::int64ForKey(const char* key) const {
    auto* text = stringForKey(key);
    return text ? static_cast<int64_t>(std::strtoll(text->getCString(), nullptr, 10)) : 0;
}

double TarnBaseEntity::doubleForKey(const char* key) const {
    auto* text = stringForKey(key);
    return text ? text->doubleValue() : 0.0;
}

// The empty fallback is not stored under the key.
eng::String* TarnBaseEntity::textForKey(const char* key) const {
    auto* text = stringForKey(key);
    return text ? text : eng::String::create("");
}
