/*
 * Holds the expected database layout as data, one entry per table with its name, a way to create
 * its manager, its column names and its column types. A test walks the list, creates each manager
 * and compares the table found in the file with the entry. A change to a table's columns therefore
 * has to be made here as well, or the comparison fails.
 */
#pragma once
// The layout every table of "new.db" must have, written out independently of the managers'
// own column texts.
#include <string>
#include <vector>

#include "data/AppToAppManager.h"
#include "data/ArmDataManager.h"
#include "data/ArmMasterManager.h"
#include "data/CharacterDataManager.h"
#include "data/CharacterMasterManager.h"
#include "data/EnemyDataManager.h"
#include "data/ItemDataManager.h"
#include "data/ItemMasterManager.h"
#include "data/PlayerParameterManager.h"
#include "data/PresentManager.h"
#include "data/SystemParameterManager.h"

namespace expected {

using Columns = std::vector<std::string>;

// The two lists run in parallel: types[i] belongs to columns[i], so a new column needs an entry at
// the same position in both.
struct TableLayout {
    const char* name;
    TarnBaseManager* (*create)();
    Columns columns;
    Columns types;
};

// Each manager's create is wrapped in a function returning the base pointer, which gives them all
// one signature that fits the create field.
template <class M>
TarnBaseManager* make() {
    return M::create();
}

// Besides naming the type, this decides the default a test expects: text columns have none, while
// INTEGER and REAL columns default to 0.
inline const char* T = "nvarchar(32)";
inline const char* I = "INTEGER";
inline const char* R = "REAL";

inline std::vector<TableLayout> layouts() {
    // The id comes first in each entry, because the layout test treats column 0 as the primary key
    // and checks it apart from the rest.
    return {
        {"PlayerParameter", make<PlayerParameterManager>, {"id", "name", "value"}, {I, T, I}},
        {"SystemParameter", make<SystemParameterManager>, {"id", "name", "value"}, {I, T, I}},
        {"EnemyData", make<EnemyDataManager>,
         {"id", "name", "jaName", "type", "area", "hp", "atack", "atackType", "gold", "exp"},
         {I, T, T, I, I, I, I, I, I, I}},
        {"ArmMaster", make<ArmMasterManager>,
         {"id", "name", "jaName", "cost", "atackPoint", "defaultGold", "atackInterval",
          "atackVer", "discription", "jaDiscription", "silverFlag", "goldFlag", "silverDrop",
          "goldDrop"},
         {I, T, T, I, I, I, R, I, T, T, I, I, R, R}},
        {"ArmData", make<ArmDataManager>, {"id", "level", "stock", "composite"}, {I, I, I, I}},
        {"CharacterMaster", make<CharacterMasterManager>,
         {"id", "name", "jaName", "jewel", "skillVer", "defaultFirstPoint", "defaultSecondPoint",
          "defaultGold", "defaultUseNum", "discription", "jaDiscriptionKey"},
         {I, T, T, I, I, I, I, I, I, T, T}},
        {"CharacterData", make<CharacterDataManager>, {"id", "level", "unlock"}, {I, I, I}},
        {"ItemMaster", make<ItemMasterManager>,
         {"id", "name", "jaName", "skillVer", "skillFirstPoint", "skillSecondPoint", "dropPer",
          "stock", "discription", "jaDiscriptionKey"},
         {I, T, T, I, I, I, I, I, T, T}},
        {"ItemData", make<ItemDataManager>, {"id", "stock"}, {I, I}},
        {"Present", make<PresentManager>,
         {"id", "presentId", "presentStr", "presentStrJa", "presentGettableFlag", "presentNum",
          "presentType"},
         {I, T, T, T, I, I, I}},
        {"AppToApp", make<AppToAppManager>,
         {"id", "name", "jaName", "package", "appId", "presentNum", "gettableFlag"},
         {I, T, T, T, T, I, I}},
    };
}

}  // namespace expected
