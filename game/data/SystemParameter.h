#pragma once
// A named integer of the settings, counters and flags (sound, tutorial step, stages
// cleared, records).
// A row of table "SystemParameter" (columns: id, name, value).
#include <string>

#include "data/TarnBaseEntity.h"

class SystemParameter : public TarnBaseEntity {
public:
    static SystemParameter* create();

    void setName(eng::String* value);
    void setName(const std::string& value);
    void setValue(int value);
    int getValue() const;
};
