#pragma once
// One weapon of the master data: names, level needed to equip, attack, prices, attack
// version and interval, and its weights in treasure boxes and the gacha.
// A row of table "ArmMaster" (columns: id, name, jaName, cost, atackPoint, defaultGold, atackInterval, atackVer, discription, jaDiscription, silverFlag, goldFlag, silverDrop, goldDrop).
#include <string>

#include "data/TarnBaseEntity.h"

class ArmMaster : public TarnBaseEntity {
public:
    static ArmMaster* create();

    void setName(eng::String* value);
    void setName(const std::string& value);
    eng::String* getName() const;
    void setJaName(eng::String* value);
    void setJaName(const std::string& value);
    eng::String* getJaName() const;
    void setCost(int value);
    int getCost() const;
    void setAtackPoint(int value);
    int getAtackPoint() const;
    void setDefaultGold(int value);
    int getDefaultGold() const;
    void setAtackInterval(float value);
    double getAtackInterval() const;
    void setAtackVer(int value);
    int getAtackVer() const;
    void setDiscription(eng::String* value);
    void setDiscription(const std::string& value);
    eng::String* getDiscription() const;
    void setJaDiscription(eng::String* value);
    void setJaDiscription(const std::string& value);
    eng::String* getJaDiscription() const;
    void setsilverFlag(int value);
    void setgoldFlag(int value);
    void setsilverDrop(float value);
    double getsilverDrop() const;
    void setgoldDrop(float value);
    double getgoldDrop() const;
};
