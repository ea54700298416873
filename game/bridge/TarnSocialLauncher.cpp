#include "bridge/TarnSocialLauncher.h"

#include "bridge/HostBridge.h"
#include "bridge/ShareScreenshot.h"

using eng::JniHelper;

void TarnSocialLauncher::tweet(const std::string& text, const std::string& url, int kind) {
    // The host gets the share once the picture is in place, at the start of a later frame, so
    // the frame that shares never waits for the encoder. A picture that could not be made
    // still leaves the text and the link to share.
    ShareScreenshot::take([text, url, kind, path = ShareScreenshot::path()](bool written) {
        if (!written) ENG_LOGW("Share: the picture %s was not written", path.c_str());
        if (!hostbridge::forJava("tweet",
                                 [&](HostKit& host) { host.share(text, url, kind, path); }))
            return;
        JniHelper::callStaticVoidMethod(
            kClassPath, "tweet", "(Ljava/lang/String;Ljava/lang/String;ILjava/lang/String;)V",
            {text, url, kind, path});
    });
}

void TarnSocialLauncher::postSNS(const std::string& text, const std::string& url, int kind) {
    tweet(text, url, kind);
}
