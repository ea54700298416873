#pragma once
// A named integer of the settings, counters and flags (sound, tutorial step, stages
// cleared, records).
// A row of table "SystemParameter" (columns: id, name, value).
#include <cstdint>
#include <string>

#include "data/TarnBaseEntity.h"

class SystemParameter : public TarnBaseEntity {
public:
    static SystemParameter* create();

    void setName(eng::String* value);
    void setName(const std::string& value);
    /// The full 64-bit value (SQLite's INTEGER holds it; rows of older files read the same).
    void setValue(int64_t value);
    int64_t getValue() const;
};
