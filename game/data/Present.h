#pragma once
// A present offered by the game server, with its names, jewels and whether it is still
// to be claimed.
// A row of table "Present" (columns: id, presentId, presentStr, presentStrJa, presentGettableFlag, presentNum, presentType).
#include <string>

#include "data/TarnBaseEntity.h"

class Present : public TarnBaseEntity {
public:
    static Present* create();

    void setPresentId(eng::String* value);
    void setPresentId(const std::string& value);
    eng::String* getPresentId() const;
    void setPresentStr(eng::String* value);
    void setPresentStr(const std::string& value);
    eng::String* getPresentStr() const;
    void setPresentStrJa(eng::String* value);
    void setPresentStrJa(const std::string& value);
    eng::String* getPresentStrJa() const;
    void setPresentGettableFlag(int value);
    void setPresentNum(int value);
    int getPresentNum() const;
    void setPresentType(int value);
};
