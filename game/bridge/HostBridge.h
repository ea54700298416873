#pragma once
// Where a launcher call goes: to the Java host kit when a JavaVM is attached (a phone, or the
// bridge tests), otherwise to the host registered by the program the game runs in. With
// neither, the call does nothing.
#include "bridge/HostKit.h"
#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"

namespace hostbridge {

inline bool hasJava() { return eng::JniHelper::isAttached(); }

/// True when the call is for the Java host kit. Otherwise hands the registered host to `call`
/// (or notes in the debug log that `what` went nowhere) and returns false.
template <class Call>
bool forJava(const char* what, Call&& call) {
    if (hasJava()) return true;
    if (HostKit* host = HostKit::installed()) {
        call(*host);
    } else {
        ENG_LOGD("%s: no Java host kit and no host registered; nothing is done", what);
    }
    return false;
}

}  // namespace hostbridge
