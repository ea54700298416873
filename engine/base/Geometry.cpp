// Geometry is header-only; this unit checks the header compiles on its own.
#include "engine/base/Geometry.h"
