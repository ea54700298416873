/*
 * Keeps each table's columns as plain text because the same string serves two uses: SQL
 * definitions for creating the table, and a list that GameTableManager.cpp cuts at each comma to
 * get the names for the schema check. A definition must therefore start with its column name and
 * hold no comma of its own. The spelling is part of the stored schema, so renaming a column here
 * makes existing files lack a column the check expects.
 */
#pragma once
// The columns of every table of "new.db" after "id", in column order: the managers create their
// tables from them and the database connection checks an opened file against all of them.

namespace gametables {
// MasterDataSeeder reads no CSV for this table, it only has it created. A gettableFlag of 1 marks
// a reward still to be claimed, 0 a claimed one.
inline constexpr const char* kAppToApp =
    "name nvarchar(32), jaName nvarchar(32), package nvarchar(32), "
    "appId nvarchar(32), presentNum INTEGER DEFAULT 0, "
    "gettableFlag INTEGER DEFAULT 0";
inline constexpr const char* kArmData =
    "level INTEGER DEFAULT 0, stock INTEGER DEFAULT 0, composite INTEGER DEFAULT 0";
// Silver comes before gold here but after it in ArmMaster.csv, so the seeder pairs them by setter,
// not by position.
inline constexpr const char* kArmMaster =
    "name nvarchar(32), jaName nvarchar(32), cost INTEGER DEFAULT 0, "
    "atackPoint INTEGER DEFAULT 0, defaultGold INTEGER DEFAULT 0, "
    "atackInterval REAL DEFAULT 0, atackVer INTEGER DEFAULT 0, "
    "discription nvarchar(32), jaDiscription nvarchar(32), "
    "silverFlag INTEGER DEFAULT 0, goldFlag INTEGER DEFAULT 0, "
    "silverDrop REAL DEFAULT 0, goldDrop REAL DEFAULT 0";
inline constexpr const char* kCharacterData = "level INTEGER DEFAULT 0, unlock INTEGER DEFAULT 0";
inline constexpr const char* kCharacterMaster =
    "name nvarchar(32), jaName nvarchar(32), jewel INTEGER DEFAULT 0, "
    "skillVer INTEGER DEFAULT 0, defaultFirstPoint INTEGER DEFAULT 0, "
    "defaultSecondPoint INTEGER DEFAULT 0, defaultGold INTEGER DEFAULT 0, "
    "defaultUseNum INTEGER DEFAULT 0, discription nvarchar(32), "
    "jaDiscriptionKey nvarchar(32)";
inline constexpr const char* kEnemyData =
    "name nvarchar(32), jaName nvarchar(32), type INTEGER DEFAULT 0, "
    "area INTEGER DEFAULT 0, hp INTEGER DEFAULT 0, atack INTEGER DEFAULT 0, "
    "atackType INTEGER DEFAULT 0, gold INTEGER DEFAULT 0, exp INTEGER DEFAULT 0";
inline constexpr const char* kItemData = "stock INTEGER DEFAULT 0";
inline constexpr const char* kItemMaster =
    "name nvarchar(32), jaName nvarchar(32), skillVer INTEGER DEFAULT 0, "
    "skillFirstPoint INTEGER DEFAULT 0, skillSecondPoint INTEGER DEFAULT 0, "
    "dropPer INTEGER DEFAULT 0, stock INTEGER DEFAULT 0, discription nvarchar(32), "
    "jaDiscriptionKey nvarchar(32)";
// Seeding matches these rows by name; a new name whose id is already taken is stored without that
// id.
inline constexpr const char* kPlayerParameter = "name nvarchar(32), value INTEGER DEFAULT 0";
inline constexpr const char* kPresent =
    "presentId nvarchar(32), presentStr nvarchar(32), presentStrJa nvarchar(32), "
    "presentGettableFlag INTEGER DEFAULT 0, presentNum INTEGER DEFAULT 0, "
    "presentType INTEGER DEFAULT 0";
inline constexpr const char* kSystemParameter = "name nvarchar(32), value INTEGER DEFAULT 0";
}  // namespace gametables
