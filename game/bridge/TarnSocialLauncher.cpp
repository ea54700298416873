#include "bridge/TarnSocialLauncher.h"

#include "bridge/HostBridge.h"
#include "bridge/ShareScreenshot.h"
#include "desktop/host/DesktopHost.h"

using embervale::desktop::DesktopHost;
using eng::JniHelper;

void TarnSocialLauncher::tweet(const std::string& text, const std::string& url, int kind) {
    ShareScreenshot::take();
    const std::string path = ShareScreenshot::path();
    if (!hostbridge::hasJava()) return DesktopHost::share(text, url, kind, path);
    JniHelper::callStaticVoidMethod(kClassPath, "tweet",
                                    "(Ljava/lang/String;Ljava/lang/String;ILjava/lang/String;)V",
                                    {text, url, kind, path});
}

void TarnSocialLauncher::postSNS(const std::string& text, const std::string& url, int kind) {
    tweet(text, url, kind);
}
