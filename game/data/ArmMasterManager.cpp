/*
 * Supplies the weapon master columns to the base class; the REAL ones are those ArmMaster sets as
 * floats.
 */
#include "data/ArmMasterManager.h"

#include "engine/base/AutoreleasePool.h"

// The compiler joins these pieces into one string, so each piece but the last must end with a
// comma and a space.
const char* const ArmMasterManager::kColumns =
        "name nvarchar(32), jaName nvarchar(32), cost INTEGER DEFAULT 0, "
        "atackPoint INTEGER DEFAULT 0, defaultGold INTEGER DEFAULT 0, "
        "atackInterval REAL DEFAULT 0, atackVer INTEGER DEFAULT 0, "
        "discription nvarchar(32), jaDiscription nvarchar(32), "
        "silverFlag INTEGER DEFAULT 0, goldFlag INTEGER DEFAULT 0, "
        "silverDrop REAL DEFAULT 0, goldDrop REAL DEFAULT 0";

ArmMasterManager* ArmMasterManager::create() { return eng::createWithInit<ArmMasterManager>(); }
