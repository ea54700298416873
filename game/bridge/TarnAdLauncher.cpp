/*
 * Sends each advert or link request to one of two receivers. forJava runs the lambda on the
 * registered host, if there is one, and returns false, which ends the method; it returns true when
 * Java is attached, and the static Java method is called instead.
 */
#include "bridge/TarnAdLauncher.h"

#include "bridge/HostBridge.h"

using eng::JniHelper;

void TarnAdLauncher::openURL(const std::string& url) {
    if (!hostbridge::forJava("openURL", [&](HostKit& host) { host.openUrl(url); })) return;
    JniHelper::callStaticVoidMethod(kClassPath, "openURL", "(Ljava/lang/String;)V", {url});
}

void TarnAdLauncher::showInterstitial(int flag) {
    if (!hostbridge::forJava("showInterstitial",
                             [&](HostKit& host) { host.showInterstitial(flag); }))
        return;
    JniHelper::callStaticVoidMethod(kClassPath, "showInterstitial", "(I)V", {flag});
}

void TarnAdLauncher::showAstForiPhoneAtHeight(float a, float b, int hide) {
    if (!hostbridge::forJava("showAstForiPhoneAtHeight",
                             [&](HostKit& host) { host.showBanner(a, b, hide); }))
        return;
    JniHelper::callStaticVoidMethod(kClassPath, "showAstForiPhoneAtHeight", "(FFI)V", {a, b, hide});
}

void TarnAdLauncher::showExitAd() {
    if (!hostbridge::forJava("showExitAd", [](HostKit& host) { host.showExitAd(); })) return;
    JniHelper::callStaticVoidMethod(kClassPath, "showExitAd", "()V");
}
