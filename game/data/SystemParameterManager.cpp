/*
 * Supplies the column text that the constructor hands to GameTableManager when create() builds a
 * manager.
 */
#include "data/SystemParameterManager.h"

#include "data/GameTableColumns.h"
#include "engine/base/AutoreleasePool.h"

const char* const SystemParameterManager::kColumns = gametables::kSystemParameter;

SystemParameterManager* SystemParameterManager::create() { return eng::createWithInit<SystemParameterManager>(); }
