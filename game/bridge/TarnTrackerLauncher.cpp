/*
 * Forwards one analytics event to the registered host or to Java.
 */
#include "bridge/TarnTrackerLauncher.h"

#include "bridge/HostBridge.h"

using eng::JniHelper;

void TarnTrackerLauncher::trackLog(const std::string& category, const std::string& a,
                                   const std::string& b, const std::string& c) {
    if (!hostbridge::forJava("trackLog", [&](HostKit& host) { host.trackLog(category, a, b, c); }))
        return;
    // The four strings travel in the order category, a, b, c, the same for both receivers.
    JniHelper::callStaticVoidMethod(
        kClassPath, "trackLog",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
        {category, a, b, c});
}
