#pragma once
// One field item of the master data: the strength of its effect and its drop weight.
// A row of table "ItemMaster" (columns: id, name, jaName, skillVer, skillFirstPoint, skillSecondPoint, dropPer, stock, discription, jaDiscriptionKey).
#include <string>

#include "data/TarnBaseEntity.h"

class ItemMaster : public TarnBaseEntity {
public:
    static ItemMaster* create();

    void setName(eng::String* value);
    void setName(const std::string& value);
    void setJaName(eng::String* value);
    void setJaName(const std::string& value);
    void setSkillVer(int value);
    void setSkillFirstPoint(int value);
    int getSkillFirstPoint() const;
    void setSkillSecondPoint(int value);
    void setDrop(int value);
    int getDrop() const;
    void setStock(int value);
    void setDiscription(eng::String* value);
    void setDiscription(const std::string& value);
    void setJaDiscription(eng::String* value);
    void setJaDiscription(const std::string& value);
};
