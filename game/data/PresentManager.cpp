/*
 * Joins the column text from gametables to the manager that create() builds with it.
 */
#include "data/PresentManager.h"

#include "data/GameTableColumns.h"
#include "engine/base/AutoreleasePool.h"

const char* const PresentManager::kColumns = gametables::kPresent;

PresentManager* PresentManager::create() { return eng::createWithInit<PresentManager>(); }
