#include "bridge/TarnAdLauncher.h"

#include "bridge/HostBridge.h"
#include "desktop/host/DesktopHost.h"

using embervale::desktop::DesktopHost;
using eng::JniHelper;

void TarnAdLauncher::openURL(const std::string& url) {
    if (!hostbridge::hasJava()) return DesktopHost::openUrl(url);
    JniHelper::callStaticVoidMethod(kClassPath, "openURL", "(Ljava/lang/String;)V", {url});
}

void TarnAdLauncher::showInterstitial(int flag) {
    if (!hostbridge::hasJava()) return DesktopHost::showInterstitial(flag);
    JniHelper::callStaticVoidMethod(kClassPath, "showInterstitial", "(I)V", {flag});
}

void TarnAdLauncher::showAstForiPhoneAtHeight(float a, float b, int hide) {
    if (!hostbridge::hasJava()) return DesktopHost::showBanner(a, b, hide);
    JniHelper::callStaticVoidMethod(kClassPath, "showAstForiPhoneAtHeight", "(FFI)V", {a, b, hide});
}

void TarnAdLauncher::showExitAd() {
    if (!hostbridge::hasJava()) return DesktopHost::showExitAd();
    JniHelper::callStaticVoidMethod(kClassPath, "showExitAd", "()V");
}
