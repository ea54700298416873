#pragma once
// The host's ad kit (interstitials, banners, the exit advert) and its link opener.
#include <string>

class TarnAdLauncher {
public:
    static constexpr const char* kClassPath = "net/kestrel/gamekit/Tarn/AdKit/TarnAdKit";

    /// Opens `url` in the host's browser (desktop: xdg-open for http, https, mailto, market).
    static void openURL(const std::string& url);
    /// A full-screen advert; the game always passes 1.
    static void showInterstitial(int flag);
    /// The banner at height `a` (the game passes its height twice); `hide` 1 hides it.
    static void showAstForiPhoneAtHeight(float a, float b, int hide);
    /// The advert shown when the player leaves with the back key.
    static void showExitAd();
};
