/*
 * Reports the app version, from the build constant without Java, otherwise from the Java kit.
 */
#include "bridge/TarnUtilityLauncher.h"

#include "bridge/HostBridge.h"

using eng::JniHelper;

std::string TarnUtilityLauncher::getAppVersion() {
    if (!hostbridge::hasJava()) return EMBERVALE_VERSION;
    return JniHelper::callStaticStringMethod(kClassPath, "getAppVersion", "()Ljava/lang/String;")
        .value;
}
