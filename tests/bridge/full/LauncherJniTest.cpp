// The launchers with a JavaVM attached: each Java method of the host kits receives exactly the
// arguments the game passes, and nothing goes to the desktop host layer.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "BridgeFixture.h"
#include "app/GameSettings.h"
#include "bridge/TarnAdLauncher.h"
#include "bridge/TarnApp2AppLauncher.h"
#include "bridge/TarnGameCenterLauncher.h"
#include "bridge/TarnSocialLauncher.h"
#include "bridge/TarnTrackerLauncher.h"
#include "bridge/TarnUtilityLauncher.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

namespace {

// Calls the launchers and compares the text log of the Java doubles with the exact lines expected,
// so a missing, extra or reordered call fails as well as a wrong argument. Reading the log with
// takeCalls also empties it, which lets a test check one phase at a time. In the log a string
// appears in brackets followed by its length. Shares take an extra step: the host hears of them
// only after another frame, and sharedPicture then reads back what the double found in the
// screenshot.
class LauncherJniTest : public BridgeFixture {
protected:
    // Counts the direct entries of the data directory; the default-constructed iterator is the end
    // of the listing.
    size_t filesInDataDir() const {
        return static_cast<size_t>(
            std::distance(std::filesystem::directory_iterator(dataDir()), {}));
    }
};

TEST_F(LauncherJniTest, AdKitCallsCarryTheirArguments) {
    // The three UTF-8 bytes at the end are one Java character, so the logged length is 36, not 38.
    // A string converted byte by byte would give another number.
    TarnAdLauncher::openURL("https://embervale.example/?la=ja&x=\xe6\x97\xa5");
    TarnAdLauncher::showInterstitial(1);
    TarnAdLauncher::showAstForiPhoneAtHeight(135, 135, 0);
    // Two different heights, one with a fraction, show that the values are neither swapped nor cut
    // to integers, which the equal pair above could not.
    TarnAdLauncher::showAstForiPhoneAtHeight(100.5f, 180, 1);
    TarnAdLauncher::showExitAd();
    EXPECT_EQ(takeCalls(),
              "openURL [https://embervale.example/?la=ja&x=\xe6\x97\xa5]36\n"
              "showInterstitial 1\n"
              "showAstForiPhoneAtHeight 135.0 135.0 0\n"
              "showAstForiPhoneAtHeight 100.5 180.0 1\n"
              "showExitAd\n");
}

TEST_F(LauncherJniTest, StorePagesGoThroughTheAdKitsOpenUrl) {
    TarnApp2AppLauncher::openAppStore("com.example.other");
    EXPECT_EQ(takeCalls(),
              "openURL [https://play.google.com/store/apps/details?id=com.example.other]63\n");
}

TEST_F(LauncherJniTest, InstalledCheckAsksTheHostNotTheConfig) {
    // The configured list names an app the Java double reports as absent. The opposite answers
    // below can therefore only come from the host.
    GameSettings::getInstance().setInstalledApps({"com.example.configured"});
    EXPECT_TRUE(TarnApp2AppLauncher::isInstalled("com.example.installed"));
    EXPECT_FALSE(TarnApp2AppLauncher::isInstalled("com.example.configured"));
    EXPECT_EQ(takeCalls(),
              "isInstalled [com.example.installed]21\n"
              "isInstalled [com.example.configured]22\n");
}

TEST_F(LauncherJniTest, ScoresTravelAsSixtyFourBitValues) {
    // 2 to the power of 40 has its low 32 bits all zero, so a value narrowed on the way would
    // arrive as 0. The -1 checks that the sign is kept.
    TarnGameCenterLauncher::postScore(int64_t{1} << 40, "embervale.distance");
    TarnGameCenterLauncher::postScore(-1, "embervale.clears");
    TarnGameCenterLauncher::showScore("embervale.monsters");
    EXPECT_EQ(takeCalls(),
              "postScore 1099511627776 [embervale.distance]18\n"
              "postScore -1 [embervale.clears]16\n"
              "showScore [embervale.monsters]18\n");
}

TEST_F(LauncherJniTest, AnalyticsAndVersion) {
    // Empty arguments must arrive as empty strings, logged as []0, and not be left out.
    TarnTrackerLauncher::trackLog("Event", "Gacha", "Draw", "");
    TarnTrackerLauncher::trackLog("ContentView", "MainScene", "", "");
    EXPECT_EQ(TarnUtilityLauncher::getAppVersion(), "9.8.7-host");
    EXPECT_EQ(takeCalls(),
              "trackLog [Event]5 [Gacha]5 [Draw]4 []0\n"
              "trackLog [ContentView]11 [MainScene]9 []0 []0\n"
              "getAppVersion\n");
}

// What the Java double found in the picture: "picture=640x1136 whole=true centre=r,g,b".
struct SharedPicture {
    std::string size;
    bool whole = false;
    int r = -1, g = -1, b = -1;
};
// Parses the picture part of one logged call. If the text is absent or does not match in full,
// size stays empty and whole stays false, so the caller's checks on them fail.
SharedPicture sharedPicture(const std::string& call) {
    SharedPicture picture;
    const size_t at = call.find("picture=");
    if (at == std::string::npos) return picture;
    // The widths in the format, 31 and 7, are one less than these buffers to leave room for the
    // terminating zero; change them together.
    char size[32] = {}, whole[8] = {};
    if (std::sscanf(call.c_str() + at, "picture=%31s whole=%7s centre=%d,%d,%d", size, whole,
                    &picture.r, &picture.g, &picture.b) == 5) {
        picture.size = size;
        picture.whole = std::string(whole) == "true";
    }
    return picture;
}

TEST_F(LauncherJniTest, SharesReachTheHostOnceTheirPictureIsWrittenWithTextLinkKindAndPath) {
    auto* scene = eng::Scene::create();
    auto* layer = eng::LayerColor::create(eng::Color4B(0, 120, 0, 255));
    scene->addChild(layer);
    eng::Director::getInstance()->runWithScene(scene);
    frames(1);
    const std::string path = dataDir() + "screenshot.jpg";
    // The size counts bytes while the double logs Java characters; the two agree as long as the
    // path is plain ASCII.
    const std::string shown = "[" + path + "]" + std::to_string(path.size());
    struct Share {
        const char* text;
        const char* url;
        int kind;
        eng::Color3B colour;
        std::string call;  // how the double logs it, up to the picture
    };
    // Both shares write to the same path, so each uses its own layer colour; a picture left over
    // from the first share would fail the second one's colour check. The emoji takes four bytes in
    // UTF-8 but two Java characters, hence 8 + 2 = 10.
    const Share shares[] = {
        {"Stage 3 \xf0\x9f\x94\xa5", "https://embervale.example/", 1, {0, 120, 0},
         "tweet [Stage 3 \xf0\x9f\x94\xa5]10 [https://embervale.example/]26 1 " + shown +
             " exists=true"},
        {"My id", "https://embervale.example/?la=en", 0, {200, 30, 30},
         "tweet [My id]5 [https://embervale.example/?la=en]32 0 " + shown + " exists=true"},
    };
    for (const Share& share : shares) {
        layer->setColor(share.colour);
        // Draws the new colour before the share is requested.
        frames(1);
        // The two entry points end in the same Java method, tweet, and the kind is what tells them
        // apart there.
        if (share.kind == 1) {
            TarnSocialLauncher::tweet(share.text, share.url, share.kind);
        } else {
            TarnSocialLauncher::postSNS(share.text, share.url, share.kind);
        }
        // The frame that shares does not wait for the picture: the host is called at the
        // start of the next frame, once the picture is written.
        EXPECT_EQ(takeCalls(), "") << share.text;
        frames(1);
        const std::string calls = takeCalls();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; the picture details that follow are checked separately.
        EXPECT_EQ(calls.rfind(share.call, 0), 0u) << calls;
        // What the host finds at the path is the whole picture of this share's frame.
        const SharedPicture picture = sharedPicture(calls);
        EXPECT_EQ(picture.size, "640x1136") << calls;
        EXPECT_TRUE(picture.whole) << calls;
        // JPEG is lossy, so the centre colour may be off by a few levels.
        EXPECT_NEAR(picture.r, share.colour.r, 4) << calls;
        EXPECT_NEAR(picture.g, share.colour.g, 4) << calls;
        EXPECT_NEAR(picture.b, share.colour.b, 4) << calls;
    }
}

TEST_F(LauncherJniTest, NothingGoesToTheDesktopLayer) {
    TarnGameCenterLauncher::postScore(5, "embervale.distance");
    TarnTrackerLauncher::trackLog("Event", "a", "b", "c");
    TarnAdLauncher::showExitAd();
    // Reads the directory instead of the call log, because here the point is that these calls
    // leave no files behind.
    EXPECT_EQ(filesInDataDir(), 0u);
}

}  // namespace
