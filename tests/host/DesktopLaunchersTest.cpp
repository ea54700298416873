// The launchers without a JavaVM: every call returns at once and goes to the desktop host
// layer (links, local leaderboards, analytics log, clipboard and log for shares).
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/GameSettings.h"
#include "bridge/ShareScreenshot.h"
#include "bridge/TarnAdLauncher.h"
#include "bridge/TarnApp2AppLauncher.h"
#include "bridge/TarnGameCenterLauncher.h"
#include "bridge/TarnSocialLauncher.h"
#include "bridge/TarnTrackerLauncher.h"
#include "bridge/TarnUtilityLauncher.h"
#include "desktop/host/AnalyticsLog.h"
#include "desktop/host/ChildProcess.h"
#include "desktop/host/Clipboard.h"
#include "desktop/host/LocalLeaderboard.h"
#include "desktop/host/UrlOpener.h"
#include "engine/base/Log.h"
#include "engine/base/Platform.h"
#include "engine/io/FileUtils.h"
#include "engine/jni/JniHelper.h"
#include "engine/net/JsonReader.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Notice.h"
#include "support/HeadlessFixture.h"

using namespace embervale::desktop;

namespace {

// Binary mode brings the bytes back unchanged, line ends included. A path that cannot be opened
// gives an empty string, just as an empty file does, so a test for absence has to look at the file
// system instead.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The fixture puts small shell scripts in the place of the desktop tools; each appends what it is
// given to a file in the data directory. A test calls a launcher, waits for the child processes to
// end and compares the recorded file, or reads the log at logPath_.
class DesktopLaunchersTest : public testsupport::HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        // With a JavaVM attached the calls would not take the desktop path these tests look at. A
        // fatal failure in SetUp makes gtest skip the test body, but TearDown still runs.
        ASSERT_FALSE(eng::JniHelper::isAttached());
        GameSettings::getInstance().resetToDefaults();
        opened_ = dataDir() + "opened.txt";
        clipped_ = dataDir() + "clipboard.txt";
        // The script writes each argument on a line of its own, so a link split into two arguments
        // would show as two lines. The quoted "$@" keeps an argument with spaces or & in one
        // piece, and the append lets several openings in one test add up.
        UrlOpener::setProgram(script(
            "opener.sh", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" + opened_ + "'"));
        // cat copies its input and adds no line end, so two copies in one test run together: "a"
        // and then "b" is recorded as "ab".
        Clipboard::setCommand({script("clip.sh", "cat >> '" + clipped_ + "'")});
        logPath_ = dataDir() + "game.log";
        eng::setLogFile(logPath_);
    }
    void TearDown() override {
        // The scripts write into this test's data directory, so they have to end before the
        // settings are reset and the base fixture cleans up.
        ChildProcess::waitForAll();
        // The log file, the opener and the clipboard command are static settings that outlive the
        // fixture. Left as they are, they would point the next test at this test's paths.
        eng::setLogFile("");
        UrlOpener::setProgram("");
        Clipboard::setCommand({});
        GameSettings::getInstance().resetToDefaults();
        HeadlessFixture::TearDown();
    }

    // A small executable script in the data directory (a stand-in for a desktop tool).
    std::string script(const std::string& name, const std::string& body) {
        // The prefix keeps a script from taking the name of a recorder file. A second call with
        // the same name replaces the script's body, which the link test uses to change the opener
        // from case to case.
        const std::string path = dataDir() + "bin-" + name;
        // The stream is a temporary and is closed at the end of this statement. That matters
        // because Linux refuses to run a file that is still open for writing.
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        ::chmod(path.c_str(), 0755);
        return path;
    }
    // The recorder is a process of its own and may not have written anything yet when the launcher
    // returns, so the wait has to come before the read.
    std::string finished(const std::string& path) {
        ChildProcess::waitForAll();
        return readFile(path);
    }

    std::string opened_, clipped_, logPath_;
};

TEST_F(DesktopLaunchersTest, LinksAndStorePagesOpenThroughTheOpener) {
    // Each link starts its own opener process; wait after each so the recorder sees them in order.
    TarnAdLauncher::openURL("https://embervale.example/Embervale/?la=en");
    ChildProcess::waitForAll();
    // This link must not reach the opener: the expected record below goes straight from the first
    // link to the store page.
    TarnAdLauncher::openURL("file:///etc/passwd");
    ChildProcess::waitForAll();
    TarnApp2AppLauncher::openAppStore("com.example.other");
    EXPECT_EQ(finished(opened_),
              "https://embervale.example/Embervale/?la=en\n"
              "https://play.google.com/store/apps/details?id=com.example.other\n");
}

TEST_F(DesktopLaunchersTest, StorePageKeepsTheAppIdOneQueryValue) {
    struct Case {
        const char* id;
        const char* url;
    };
    // Characters with a meaning in a URL are percent-encoded: & becomes %26, = becomes %3D, #
    // becomes %23, a space %20 and / %2F, while letters and dots stay. Left raw, "a&b=c#d" would
    // end the id at "a", add a parameter b and turn "d" into a fragment.
    const Case cases[] = {
        {"net.kestrel.embervale",
         "https://play.google.com/store/apps/details?id=net.kestrel.embervale"},
        {"a&b=c#d", "https://play.google.com/store/apps/details?id=a%26b%3Dc%23d"},
        {"x y/..", "https://play.google.com/store/apps/details?id=x%20y%2F.."},
        {"", "https://play.google.com/store/apps/details?id="},
    };
    for (const Case& c : cases) EXPECT_EQ(TarnApp2AppLauncher::storePageUrl(c.id), c.url) << c.id;
}

TEST_F(DesktopLaunchersTest, ScoresGoToTheLocalLeaderboardAndAreShownInTheLog) {
    // 5000000000 does not fit in 32 bits; cut down on the way it would come back as 705032704.
    TarnGameCenterLauncher::postScore(int64_t{5000000000}, "embervale.distance");
    TarnGameCenterLauncher::postScore(12, "embervale.distance");
    TarnGameCenterLauncher::showScore("embervale.distance");
    // A new instance on the same directory reads what the launcher stored, highest score first.
    const auto entries = LocalLeaderboard(dataDir()).entries("embervale.distance");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].score, 5000000000);
    EXPECT_EQ(entries[0].time, kDefaultClock);
    EXPECT_EQ(entries[1].score, 12);
    const std::string log = readFile(logPath_);
    EXPECT_NE(log.find("Leaderboard embervale.distance:"), std::string::npos) << log;
    EXPECT_NE(log.find("1. 5000000000"), std::string::npos) << log;
}

TEST_F(DesktopLaunchersTest, AnalyticsEventsAreAppendedAsJsonLines) {
    TarnTrackerLauncher::trackLog("Event", "Stage", "Start", "3");
    // The clock moves on by 60 seconds between two events, so each line has to carry the time of
    // its own call.
    fixClock(kDefaultClock + 60);
    TarnTrackerLauncher::trackLog("ContentView", "MenuScene", "", "");
    TarnTrackerLauncher::trackLog("Event", "bad \xff byte", "", "");
    std::istringstream lines(readFile(dataDir() + AnalyticsLog::kFileName));
    std::vector<eng::JsonReader> events;
    // Each line has to be a complete JSON value: three calls give three lines, and a line break
    // inside an event would change the count.
    for (std::string line; std::getline(lines, line);)
        events.push_back(eng::JsonReader::parse(line));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].getInt64("time"), kDefaultClock);
    EXPECT_EQ(events[0].getString("category"), "Event");
    EXPECT_EQ(events[0].getString("a"), "Stage");
    EXPECT_EQ(events[0].getString("b"), "Start");
    EXPECT_EQ(events[0].getString("c"), "3");
    EXPECT_EQ(events[1].getInt64("time"), kDefaultClock + 60);
    EXPECT_EQ(events[1].getString("category"), "ContentView");
    EXPECT_EQ(events[1].getString("a"), "MenuScene");
    // The fallback tells an empty value from a key that was left out: a missing "b" would give
    // "missing".
    EXPECT_EQ(events[1].getString("b", "missing"), "");
    // The byte ff cannot occur in UTF-8. It is replaced by U+FFFD, whose UTF-8 form is ef bf bd,
    // and the text around it stays.
    EXPECT_EQ(events[2].getString("a"), "bad \xef\xbf\xbd byte");
}

TEST_F(DesktopLaunchersTest, SharesPutTextAndLinkOnTheClipboardAndInTheLog) {
    // No scene runs in this test, so there is no picture to wait for and the share goes out
    // without a frame in between.
    TarnSocialLauncher::tweet("Reached stage 3!", "https://embervale.example/Embervale/?la=en", 1);
    // Each share starts its own clipboard process; let the first finish so the recorder
    // sees them in order.
    ChildProcess::waitForAll();
    TarnSocialLauncher::postSNS("My id: ABC123", "", 0);
    // Text and link are joined by one space; the second share has no link and gets no trailing
    // space. The recorder adds no line ends, which is why "My id" follows directly on "la=en".
    EXPECT_EQ(finished(clipped_),
              "Reached stage 3! https://embervale.example/Embervale/?la=enMy id: ABC123");
    const std::string log = readFile(logPath_);
    EXPECT_NE(log.find("Share (tweet): Reached stage 3! "
                       "https://embervale.example/Embervale/?la=en; screenshot " +
                       dataDir() + "screenshot.jpg"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Share (post): My id: ABC123"), std::string::npos) << log;

    // Without a clipboard tool the share still reaches the log.
    Clipboard::setCommand({"none"});
    TarnSocialLauncher::tweet("Only logged", "", 1);
    EXPECT_NE(readFile(logPath_).find("Share (tweet): Only logged"), std::string::npos);
}

TEST_F(DesktopLaunchersTest, AppsCountAsInstalledOnlyWhenConfigured) {
    EXPECT_FALSE(TarnApp2AppLauncher::isInstalled("com.example.installed"));
    GameSettings::getInstance().setInstalledApps({"com.example.installed", "org.other"});
    EXPECT_TRUE(TarnApp2AppLauncher::isInstalled("com.example.installed"));
    EXPECT_TRUE(TarnApp2AppLauncher::isInstalled("org.other"));
    // Ids are compared whole: "com.example" is the beginning of a configured id and still does not
    // count.
    EXPECT_FALSE(TarnApp2AppLauncher::isInstalled("com.example"));
    EXPECT_FALSE(TarnApp2AppLauncher::isInstalled(""));
}

TEST_F(DesktopLaunchersTest, VersionIsTheBuildsAndAdvertsDoNothing) {
    // The expected version is taken from the project line of the build script, so a new release
    // needs no change here.
    const std::string cmake = readFile(std::string(EMBERVALE_SOURCE_DIR) + "/CMakeLists.txt");
    // The match refers into the string it was made from, so cmake has to stay alive and unchanged
    // for as long as match is read.
    std::smatch match;
    ASSERT_TRUE(
        std::regex_search(cmake, match, std::regex(R"(project\(Embervale VERSION ([0-9.]+))")));
    EXPECT_EQ(TarnUtilityLauncher::getAppVersion(), match[1].str());

    // Counts the entries directly in the data directory. SetUp has already put the scripts there,
    // so the number is compared with itself rather than with zero.
    const auto before = std::distance(std::filesystem::directory_iterator(dataDir()), {});
    TarnAdLauncher::showInterstitial(1);
    TarnAdLauncher::showAstForiPhoneAtHeight(100, 100, 0);
    TarnAdLauncher::showAstForiPhoneAtHeight(100, 100, 1);
    TarnAdLauncher::showExitAd();
    // An opener started by one of the calls above would need time to write its file, so the check
    // waits for it.
    ChildProcess::waitForAll();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dataDir()), {}), before);
    EXPECT_FALSE(std::ifstream(opened_).good());
}

// The colour at the centre of the saved screenshot, or black when it cannot be read.
eng::Color4B screenshotCentre(const std::string& path, int* width = nullptr) {
    eng::RefPtr<eng::Image> image(eng::Image::create());
    // A failed read leaves *width as it was. near() ignores alpha, so the tests use colours far
    // from black: a red of 200 cannot pass for 0.
    if (!image->initWithImageFile(path)) return {0, 0, 0, 0};
    SDL_Surface* s = image->getSurface();
    if (width) *width = s->w;
    // The pitch is the length of a row in bytes and may be more than width times 4, so the row is
    // found through it.
    const auto* row = static_cast<const uint8_t*>(s->pixels) + (s->h / 2) * s->pitch;
    uint32_t argb = 0;
    // Takes the surface to hold 32-bit ARGB pixels: 0xFFC82828 gives red 200, green 40 and blue
    // 40. The copy avoids reading a uint32_t through a byte pointer that may not be aligned.
    std::memcpy(&argb, row + (s->w / 2) * 4, 4);
    return {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
            static_cast<uint8_t>(argb), 255};
}

// JPEG is lossy, so each channel may be off by up to 8: 200 against 193 passes, 200 against 209
// does not. The channels are promoted to int, so a difference may be negative before abs.
bool near(eng::Color4B a, eng::Color4B b) {
    return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
}

TEST_F(DesktopLaunchersTest, EveryShareSavesAFreshScreenshotOfTheRunningScene) {
    const std::string path = dataDir() + "screenshot.jpg";
    // Nothing runs yet: no picture, but the share still goes out.
    TarnSocialLauncher::tweet("no scene", "", 1);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_NE(readFile(logPath_).find("Share (tweet): no scene"), std::string::npos);

    auto* scene = eng::Scene::create();
    auto* layer = eng::LayerColor::create(eng::Color4B(200, 40, 40, 255));
    scene->addChild(layer);
    eng::Director::getInstance()->runWithScene(scene);
    frames(1);
    TarnSocialLauncher::tweet("red", "", 1);
    // The frame that shares does not wait for the picture: the host gets the share at the
    // start of the next frame, once the picture is written.
    EXPECT_EQ(readFile(logPath_).find("Share (tweet): red"), std::string::npos);
    frames(1);
    EXPECT_NE(readFile(logPath_).find("Share (tweet): red"), std::string::npos);
    // The file must be complete before it is decoded, so a picture that was not written ends the
    // test here.
    ASSERT_TRUE(ShareScreenshot::finishWriting());
    int width = 0;
    EXPECT_TRUE(near(screenshotCentre(path, &width), {200, 40, 40, 255}));
    EXPECT_EQ(width, 640);  // the window's 320 units at content scale 2

    // The path stays the same for both shares, so a picture left over from the first one would
    // still read as red.
    layer->setColor(eng::Color3B(30, 30, 220));
    frames(1);
    TarnSocialLauncher::postSNS("blue", "", 0);
    frames(1);
    ASSERT_TRUE(ShareScreenshot::finishWriting());
    EXPECT_TRUE(near(screenshotCentre(path), {30, 30, 220, 255}))
        << "the second share replaces the picture";
}

// Adds a running scene filled with one known colour, so that shares have a picture to take and
// notices can be shown. The tests call a launcher, let frames pass and read the text of the
// current toast or panel.
class DesktopNoticesTest : public DesktopLaunchersTest {
protected:
    void SetUp() override {
        DesktopLaunchersTest::SetUp();
        auto* scene = eng::Scene::create();
        scene->addChild(eng::LayerColor::create(eng::Color4B(200, 40, 40, 255)));
        eng::Director::getInstance()->runWithScene(scene);
        frames(1);
    }
    std::string toast() const {
        eng::Notice* notice = eng::Notice::currentToast();
        // The placeholder makes a missing toast fail as an ordinary text comparison instead of a
        // null pointer access.
        return notice ? notice->getText() : std::string("(no notice)");
    }
    // Frames until the notice of a link opener's failure can have come (the opener is a
    // process of its own).
    void awaitOpener() {
        ChildProcess::waitForAll();
        frames(2);
    }
};

TEST_F(DesktopNoticesTest, ASharePutsThePictureAndTheTextInTheSharesFolderAndSaysWhere) {
    TarnSocialLauncher::tweet("Reached stage 3!", "https://embervale.example/Embervale/?la=en", 1);
    frames(1);  // the share is handed over once its picture is written
    // kDefaultClock is 2023-11-14 22:13:20 UTC; a second share in the same second gets "-2".
    const std::string base = dataDir() + "shares/share-20231114-221320";
    // The saved text ends in a line break; the clipboard gets the same text without one.
    const std::string post = "Reached stage 3! https://embervale.example/Embervale/?la=en\n";
    EXPECT_EQ(readFile(base + ".txt"), post);
    EXPECT_TRUE(near(screenshotCentre(base + ".jpg"), {200, 40, 40, 255}));
    EXPECT_EQ(toast(), "Share saved: " + base + ".jpg");

    TarnSocialLauncher::postSNS("My id: ABC123", "", 0);
    frames(1);
    EXPECT_EQ(readFile(base + "-2.txt"), "My id: ABC123\n");
    EXPECT_TRUE(std::filesystem::exists(base + "-2.jpg"));
    EXPECT_EQ(toast(), "Share saved: " + base + "-2.jpg");
    EXPECT_EQ(readFile(base + ".txt"), post) << "an earlier share is never overwritten";

}

TEST_F(DesktopNoticesTest, AShareInADataFolderNamedRelativelyKeepsItsPicture) {
    // --data-dir rel: the picture is a file of that folder, not an asset of the search paths.
    const std::filesystem::path before = std::filesystem::current_path();
    // The relative folder below is resolved against the working directory, so that is moved into
    // the data directory first. The setting holds for the whole process and has to be put back.
    std::filesystem::current_path(dataDir());
    std::filesystem::create_directory("rel");
    eng::FileUtils::getInstance()->setWritablePath("rel/");
    TarnSocialLauncher::tweet("Relative", "", 1);
    frames(1);
    // Looked up while the relative path still resolves. The results are kept and compared after
    // both settings are restored, so these are put back whatever came out.
    const bool picture = std::filesystem::exists("rel/shares/share-20231114-221320.jpg");
    const std::string shown = toast();
    eng::FileUtils::getInstance()->setWritablePath(dataDir());
    std::filesystem::current_path(before);
    EXPECT_TRUE(picture);
    EXPECT_EQ(shown, "Share saved: rel/shares/share-20231114-221320.jpg");
}

TEST_F(DesktopNoticesTest, AShareThatCannotBeSavedSaysSoIsLoggedAndStillCopied) {
    // A plain file under the folder's name makes creating the folder fail for every user, which
    // permission bits would not do for root.
    std::ofstream(dataDir() + "shares") << "a file where the folder would go";
    TarnSocialLauncher::tweet("Blocked", "", 1);
    frames(1);
    EXPECT_EQ(finished(clipped_), "Blocked");
    EXPECT_EQ(toast(), "The share could not be saved.");
    EXPECT_NE(readFile(logPath_).find("Share: cannot make " + dataDir() + "shares/"),
              std::string::npos)
        << readFile(logPath_);
}

TEST_F(DesktopNoticesTest, ALinkThatCannotBeOpenedGoesToTheClipboardWithANotice) {
    const std::string url = "https://embervale.example/apps/?la=ja";
    struct Case {
        const char* opener;   // the opener's script body, or "missing": no such program
        bool clipboard;       // a clipboard tool is there
        const char* notice;   // the notice shown, "" for none
    };
    // An opener that ends with 0 gives no notice and leaves the clipboard alone. A nonzero exit
    // and a program that does not exist are treated alike: the link is copied and the notice says
    // so. Without a clipboard tool the notice must not claim a copy.
    const Case cases[] = {
        {"exit 0", true, ""},
        {"exit 3", true, "The link could not be opened; it is on the clipboard: "},
        {"missing", true, "The link could not be opened; it is on the clipboard: "},
        {"exit 4", false, "The link could not be opened: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opener);
        // The cases must not see each other's results: the recorder appends, and a toast still on
        // screen would pass for the notice of this case. In the first case there is neither a file
        // to remove nor a toast to close.
        std::filesystem::remove(clipped_);
        eng::Notice* old = eng::Notice::currentToast();
        if (old) old->close();
        UrlOpener::setProgram(std::string(c.opener) == "missing" ? dataDir() + "no-such-opener"
                                                                  : script("open.sh", c.opener));
        const std::string clip = script("clip.sh", "cat >> '" + clipped_ + "'");
        Clipboard::setCommand(c.clipboard ? std::vector<std::string>{clip}
                                          : std::vector<std::string>{"none"});
        TarnAdLauncher::openURL(url);
        awaitOpener();
        // Tests the first character: an empty text stands for a case without a notice.
        if (*c.notice) {
            EXPECT_EQ(toast(), c.notice + url);
        } else {
            EXPECT_EQ(eng::Notice::currentToast(), nullptr);
        }
        // The link is expected when opening failed and a clipboard tool was there. In the other
        // cases the recorder never ran, and a file that does not exist reads as empty.
        EXPECT_EQ(finished(clipped_), c.clipboard && *c.notice ? url : "");
    }
}

TEST_F(DesktopNoticesTest, RecommendedAppsAndLeaderboardsAnswerOnTheScreen) {
    TarnAdLauncher::showInterstitial(1);
    EXPECT_EQ(toast(), "Recommended apps are shown on phones only.");

    TarnGameCenterLauncher::postScore(300, "embervale.distance");
    TarnGameCenterLauncher::postScore(4500, "embervale.distance");
    TarnGameCenterLauncher::showScore("embervale.distance");
    eng::Notice* panel = eng::Notice::currentPanel();
    ASSERT_NE(panel, nullptr);
    // The lower score is posted first and still comes second. The heading is the board's caption,
    // and the date is that of the fixed clock.
    EXPECT_EQ(panel->getText(), "Best Distance\n1. 4500  (2023-11-14)\n2. 300  (2023-11-14)");
    TarnGameCenterLauncher::showScore("embervale.unknown");
    // The panel is fetched again because showing another board changes what is on screen; the
    // pointer from before is not used any more.
    ASSERT_NE(eng::Notice::currentPanel(), nullptr);
    EXPECT_EQ(eng::Notice::currentPanel()->getText(), "embervale.unknown\nNo scores yet")
        << "a board without a caption keeps its id";
}

}  // namespace
