#include "bridge/TarnTrackerLauncher.h"

#include "bridge/HostBridge.h"
#include "desktop/host/DesktopHost.h"

using embervale::desktop::DesktopHost;
using eng::JniHelper;

void TarnTrackerLauncher::trackLog(const std::string& category, const std::string& a,
                                   const std::string& b, const std::string& c) {
    if (!hostbridge::hasJava()) return DesktopHost::trackLog(category, a, b, c);
    JniHelper::callStaticVoidMethod(
        kClassPath, "trackLog",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
        {category, a, b, c});
}
