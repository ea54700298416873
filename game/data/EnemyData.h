#pragma once
// One monster kind of one stage: names, hit points, shot power and picture, rewards.
// Kind 5 is the stage's boss.
// A row of table "EnemyData" (columns: id, name, jaName, type, area, hp, atack, atackType, gold, exp).
#include <string>

#include "data/TarnBaseEntity.h"

class EnemyData : public TarnBaseEntity {
public:
    static EnemyData* create();

    void setName(eng::String* value);
    void setName(const std::string& value);
    eng::String* getName() const;
    void setJaName(eng::String* value);
    void setJaName(const std::string& value);
    eng::String* getJaName() const;
    void setType(int value);
    int getType() const;
    void setArea(int value);
    int getArea() const;
    void setHp(int value);
    int getHp() const;
    void setAtack(int value);
    int getAtack() const;
    void setAtackType(int value);
    int getAtackType() const;
    void setGold(int value);
    int getGold() const;
    void setExp(int value);
    int getExp() const;
};
