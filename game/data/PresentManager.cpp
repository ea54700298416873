/*
 * Defines the table's column text and the manager's factory.
 */
#include "data/PresentManager.h"

#include "engine/base/AutoreleasePool.h"

// An insert that leaves out an integer column stores 0 there; a left-out text column holds NULL.
const char* const PresentManager::kColumns =
        "presentId nvarchar(32), presentStr nvarchar(32), presentStrJa nvarchar(32), "
        "presentGettableFlag INTEGER DEFAULT 0, presentNum INTEGER DEFAULT 0, "
        "presentType INTEGER DEFAULT 0";

PresentManager* PresentManager::create() { return eng::createWithInit<PresentManager>(); }
