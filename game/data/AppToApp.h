#pragma once
// A cross-promotion offer: the app, its package and store ids, the jewels for installing
// it and whether they are still to be claimed.
// A row of table "AppToApp" (columns: id, name, jaName, package, appId, presentNum, gettableFlag).
#include <string>

#include "data/TarnBaseEntity.h"

class AppToApp : public TarnBaseEntity {
public:
    static AppToApp* create();

    void setName(eng::String* value);
    void setName(const std::string& value);
    eng::String* getName() const;
    void setJaName(eng::String* value);
    void setJaName(const std::string& value);
    void setPacakgeName(eng::String* value);
    void setPacakgeName(const std::string& value);
    eng::String* getPacakgeName() const;
    void setAppId(eng::String* value);
    void setAppId(const std::string& value);
    eng::String* getAppId() const;
    void setPresentNum(int value);
    int getPresentNum() const;
    void setGettableFlag(int value);
};
