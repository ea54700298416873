#pragma once
// One companion of the master data: names, unlock price in jewels (0: not for sale),
// skill duration and projectile strength, descriptions.
// A row of table "CharacterMaster" (columns: id, name, jaName, jewel, skillVer, defaultFirstPoint, defaultSecondPoint, defaultGold, defaultUseNum, discription, jaDiscriptionKey).
#include <string>

#include "data/TarnBaseEntity.h"

class CharacterMaster : public TarnBaseEntity {
public:
    static CharacterMaster* create();

    void setName(eng::String* value);
    void setName(const std::string& value);
    eng::String* getName() const;
    void setJaName(eng::String* value);
    void setJaName(const std::string& value);
    eng::String* getJaName() const;
    void setJewel(int value);
    int getJewel() const;
    void setSkillVer(int value);
    void setDefaultFirstPoint(int value);
    int getDefaultFirstPoint() const;
    void setDefaultSecondPoint(int value);
    int getDefaultSecondPoint() const;
    void setDefaultGold(int value);
    void setDefaultUseNum(int value);
    void setDiscription(eng::String* value);
    void setDiscription(const std::string& value);
    eng::String* getDiscription() const;
    void setJaDiscription(eng::String* value);
    void setJaDiscription(const std::string& value);
    eng::String* getJaDiscription() const;
};
