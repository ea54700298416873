// The launchers without a JavaVM reach whatever host the program registered, and nothing when
// none is registered; the game and engine sources never reach into the desktop program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "bridge/HostKit.h"
#include "bridge/TarnAdLauncher.h"
#include "bridge/TarnGameCenterLauncher.h"
#include "bridge/TarnSocialLauncher.h"
#include "bridge/TarnTrackerLauncher.h"
#include "engine/jni/JniHelper.h"
#include "support/HeadlessFixture.h"

namespace {

// Writes every call it receives as one line.
class RecordingHost : public HostKit {
  public:
    // Lines stay in the order of the calls, so comparing the whole vector with a single expected
    // line also fails when a launcher calls the host twice.
    std::vector<std::string> calls;

    void openUrl(const std::string& url) override { calls.push_back("openUrl " + url); }
    void showInterstitial(int flag) override {
        calls.push_back("showInterstitial " + std::to_string(flag));
    }
    void showBanner(float a, float b, int hide) override {
        // The heights are cut to whole numbers before printing, because std::to_string on a float
        // would write 50 as "50.000000" and the expected text in the table says "50".
        calls.push_back("showBanner " + std::to_string(static_cast<int>(a)) + " " +
                        std::to_string(static_cast<int>(b)) + " " + std::to_string(hide));
    }
    void showExitAd() override { calls.push_back("showExitAd"); }
    void postScore(int64_t score, const std::string& board) override {
        calls.push_back("postScore " + std::to_string(score) + " " + board);
    }
    void showScore(const std::string& board) override { calls.push_back("showScore " + board); }
    void share(const std::string& text, const std::string& url, int kind,
               const std::string& path) override {
        // Only the last part of the path is recorded, so the fixed text in the table holds
        // whatever directory the screenshot lies in.
        calls.push_back("share " + text + "|" + url + "|" + std::to_string(kind) + "|" +
                        std::filesystem::path(path).filename().string());
    }
    void trackLog(const std::string& category, const std::string& a, const std::string& b,
                  const std::string& c) override {
        calls.push_back("trackLog " + category + "|" + a + "|" + b + "|" + c);
    }
};

// Pairs one launcher call with the exact line RecordingHost has to write for it; the name appears
// only in failure messages.
struct LauncherCase {
    const char* name;
    std::function<void()> call;
    const char* recorded;
};

// Both HostKitTest cases walk this one table, so a launcher call added here is checked with a host
// and without one. The postScore row uses 5000000000, which is above the 32-bit range: a score cut
// to 32 bits on the way would be recorded as 705032704 and fail the comparison.
const std::vector<LauncherCase>& launcherCases() {
    static const std::vector<LauncherCase> cases = {
        {"openURL", [] { TarnAdLauncher::openURL("https://example.org/a?b=c"); },
         "openUrl https://example.org/a?b=c"},
        {"showInterstitial", [] { TarnAdLauncher::showInterstitial(1); }, "showInterstitial 1"},
        {"banner", [] { TarnAdLauncher::showAstForiPhoneAtHeight(50, 50, 1); },
         "showBanner 50 50 1"},
        {"exit advert", [] { TarnAdLauncher::showExitAd(); }, "showExitAd"},
        {"postScore", [] { TarnGameCenterLauncher::postScore(int64_t{5000000000}, "board.a"); },
         "postScore 5000000000 board.a"},
        {"showScore", [] { TarnGameCenterLauncher::showScore("board.b"); }, "showScore board.b"},
        {"tweet", [] { TarnSocialLauncher::tweet("text", "https://x.example", 1); },
         "share text|https://x.example|1|screenshot.jpg"},
        {"postSNS", [] { TarnSocialLauncher::postSNS("id", "", 0); }, "share id||0|screenshot.jpg"},
        {"trackLog", [] { TarnTrackerLauncher::trackLog("Event", "Stage", "Start", "3"); },
         "trackLog Event|Stage|Start|3"},
    };
    return cases;
}

class HostKitTest : public testsupport::HeadlessFixture {
  protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        // An attached JavaVM would mean that these tests no longer exercise the host path. A fatal
        // failure in SetUp makes googletest skip the test body.
        ASSERT_FALSE(eng::JniHelper::isAttached());
    }
};

TEST_F(HostKitTest, EveryLauncherCallReachesTheRegisteredHostOnce) {
    RecordingHost host;
    // The host is a local object and its address is what gets registered, so it has to be
    // unregistered before this function returns.
    HostKit::install(&host);
    for (const LauncherCase& c : launcherCases()) {
        // Clearing before each row keeps the one-line comparison below independent of the rows
        // already run.
        host.calls.clear();
        c.call();
        EXPECT_EQ(host.calls, std::vector<std::string>{c.recorded}) << c.name;
    }
    // Ends the registration while the host still exists; later tests would otherwise start with a
    // pointer to a destroyed object.
    HostKit::install(nullptr);
}

TEST_F(HostKitTest, WithoutARegisteredHostTheCallsDoNothing) {
    RecordingHost host;
    // Registering and then removing the host covers the state after a host has left, and the
    // object stays alive so its call list can show that nothing reached it.
    HostKit::install(&host);
    HostKit::install(nullptr);
    EXPECT_EQ(HostKit::installed(), nullptr);
    for (const LauncherCase& c : launcherCases()) c.call();
    EXPECT_TRUE(host.calls.empty());
    // Nothing is kept on the host's behalf: no leaderboard or analytics files appear.
    for (const auto& entry : std::filesystem::directory_iterator(dataDir())) {
        // The screenshot is the one name accepted here. An empty directory passes as well, since
        // the loop then has nothing to check.
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "screenshot.jpg") << "unexpected file " << name;
    }
}

TEST(HostBoundaryTest, GameAndEngineSourcesIncludeNothingOfTheDesktopProgram) {
    // Blanks around the hash sign and either form of quoting are accepted. A line such as #
    // include "desktop/host/UrlOpener.h" matches, while #include "bridge/HostKit.h" does not.
    const std::regex desktopInclude(R"(#\s*include\s*[<"]desktop/)");
    int files = 0;
    for (const char* tree : {"game", "engine"}) {
        const auto root = std::filesystem::path(EMBERVALE_SOURCE_DIR) / tree;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            const auto ext = entry.path().extension();
            // Other file types in the trees are skipped and do not count towards the total checked
            // at the end.
            if (ext != ".h" && ext != ".cpp") continue;
            ++files;
            std::ifstream in(entry.path());
            int lineNo = 0;
            for (std::string line; std::getline(in, line);) {
                ++lineNo;
                // The search looks anywhere in the line, so an include that has been commented out
                // is reported too.
                EXPECT_FALSE(std::regex_search(line, desktopInclude))
                    << entry.path().string() << ":" << lineNo << ": " << line;
            }
        }
    }
    // Without a lower bound the test would pass on trees in which no source was found, having
    // checked nothing.
    EXPECT_GT(files, 100);
}

}  // namespace
