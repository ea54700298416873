#include "bridge/TarnSocialLauncher.h"

#include "bridge/HostBridge.h"
#include "bridge/ShareScreenshot.h"

using eng::JniHelper;

void TarnSocialLauncher::tweet(const std::string& text, const std::string& url, int kind) {
    ShareScreenshot::take();
    const std::string path = ShareScreenshot::path();
    // The desktop host only names the file, which goes on being written in the background;
    // the Java host hands it to another app, so it waits until the picture is in place.
    if (!hostbridge::forJava("tweet", [&](HostKit& host) { host.share(text, url, kind, path); }))
        return;
    ShareScreenshot::finishWriting();
    JniHelper::callStaticVoidMethod(kClassPath, "tweet",
                                    "(Ljava/lang/String;Ljava/lang/String;ILjava/lang/String;)V",
                                    {text, url, kind, path});
}

void TarnSocialLauncher::postSNS(const std::string& text, const std::string& url, int kind) {
    tweet(text, url, kind);
}
