#pragma once
// Where a launcher call goes: to the Java host kit when a JavaVM is attached (a phone, or the
// bridge tests), otherwise to the desktop host layer.
#include "engine/jni/JniHelper.h"

namespace hostbridge {

inline bool hasJava() { return eng::JniHelper::isAttached(); }

}  // namespace hostbridge
