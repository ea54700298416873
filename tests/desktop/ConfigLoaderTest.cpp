// The configuration order: built-in defaults < config.toml < flags; a missing, broken or
// partly wrong file never stops the game, and the API key never reaches the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameSettings.h"
#include "desktop/app/CommandLine.h"
#include "desktop/app/ConfigLoader.h"
#include "engine/base/Log.h"

namespace fs = std::filesystem;
using embervale::desktop::applyConfiguration;
using embervale::desktop::loadConfigFile;
using embervale::desktop::Options;
using embervale::desktop::parseCommandLine;

namespace {

// Writes small TOML files into a temporary folder, loads them into the shared GameSettings object,
// either directly or through parsed flags and applyConfiguration, and checks both the resulting
// settings and what was logged. The log goes to a file in the same folder, so a test can read back
// which path or key was complained about and that the secret is absent. Settings outlive a test,
// so they are reset before and after each one. Within a test the log only grows, which matters
// wherever two rounds are compared.
class ConfigLoaderTest : public ::testing::Test {
  protected:
    // The folder name joins the process id and the test name, so tests running in parallel
    // processes do not share files. Anything left under the same name by an earlier process is
    // deleted first.
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("embervale-config-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        logPath_ = (dir_ / "log.txt").string();
        ASSERT_TRUE(eng::setLogFile(logPath_));
        settings().resetToDefaults();
    }
    // The logger is switched away from the file before its folder is removed, and the settings are
    // reset so that the next test in this process does not inherit them.
    void TearDown() override {
        eng::setLogFile("");
        settings().resetToDefaults();
        fs::remove_all(dir_);
    }
    static GameSettings& settings() { return GameSettings::getInstance(); }
    // The temporary stream is closed at the end of its statement, so the text is on disk before
    // the path is returned. The name may contain a subfolder, but that must already exist, since
    // opening a stream creates no folders.
    std::string write(const std::string& name, const std::string& text) {
        const auto path = (dir_ / name).string();
        std::ofstream(path) << text;
        return path;
    }
    // Reads the whole file afresh on each call, so its size at one moment can serve as the start
    // of what is logged later.
    std::string log() const {
        std::ifstream in(logPath_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The program name is inserted before the pointers are taken, because inserting afterwards
    // would move the strings they point into. Only for flags that let the run go on: an exit code
    // from the parser fails the test.
    Options parse(std::vector<std::string> args) {
        args.insert(args.begin(), "embervale");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        Options o;
        EXPECT_FALSE(parseCommandLine(static_cast<int>(argv.size()), argv.data(), o));
        return o;
    }

    fs::path dir_;
    std::string logPath_;
};

TEST_F(ConfigLoaderTest, MissingFileKeepsDefaults) {
    const std::string defaultRoot = settings().getApiRootUrl();
    const std::string missing = (dir_ / "nope.toml").string();
    EXPECT_FALSE(loadConfigFile(missing, true, settings()));
    EXPECT_EQ(settings().getApiRootUrl(), defaultRoot);
    EXPECT_EQ(settings().getWindowScale(), 2);
    EXPECT_NE(log().find(missing), std::string::npos) << log();
}

// The raw string is closed and reopened around the key, so the same variable is written to the
// file and later searched for in the log.
TEST_F(ConfigLoaderTest, FileOverridesEverySettingAndKeyStaysOutOfTheLog) {
    const std::string secret = "K3yThatMustNeverBeLogged0000000000000000000000000";
    const auto path = write("config.toml", R"([server]
api_root_url = "http://127.0.0.1:9999/api/"
api_key = ")" + secret + R"("
[links]
web_page = "https://w.example"
share_link_base = "https://w.example/share/"
recommend_apps = "https://w.example/apps"
google_play_page = "https://store.example/details?id=%s&hl=ja"
review_android = "https://store.example/review"
review_ios = "itms-apps://review"
support_mail = "help@w.example"
line_share_text = "play  https://w.example/?la=ja"
[leaderboards]
distance = "lb.d"
monsters = "lb.m"
clears = "lb.c"
[desktop]
installed_apps = ["com.example.one", "com.example.two"]
window_scale = 3
window_width = 900
window_height = 1400
fullscreen = true
)");
    ASSERT_TRUE(loadConfigFile(path, true, settings()));
    auto& s = settings();
    EXPECT_EQ(s.getApiRootUrl(), "http://127.0.0.1:9999/api/");
    EXPECT_EQ(s.getApiKey(), secret);
    EXPECT_EQ(s.getWebPageUrl(), "https://w.example");
    EXPECT_EQ(s.getShareLinkBase(), "https://w.example/share/");
    EXPECT_EQ(s.getRecommendAppsUrl(), "https://w.example/apps");
    // The app id takes the place of %s and the rest of the address stays as written.
    EXPECT_EQ(s.googlePlayPageFor("jp.x.y"), "https://store.example/details?id=jp.x.y&hl=ja");
    EXPECT_EQ(s.getReviewUrlAndroid(), "https://store.example/review");
    EXPECT_EQ(s.getReviewUrlIos(), "itms-apps://review");
    EXPECT_EQ(s.getSupportMail(), "help@w.example");
    EXPECT_EQ(s.getLineShareText(), "play  https://w.example/?la=ja");
    EXPECT_EQ(s.getLeaderboardDistance(), "lb.d");
    EXPECT_EQ(s.getLeaderboardMonsters(), "lb.m");
    EXPECT_EQ(s.getLeaderboardClears(), "lb.c");
    EXPECT_EQ(s.getInstalledApps(),
              (std::vector<std::string>{"com.example.one", "com.example.two"}));
    // Width, height and fullscreen are not read back here; that they were accepted shows only in
    // the log having no "desktop." entry below.
    EXPECT_EQ(s.getWindowScale(), 3);
    EXPECT_EQ(log().find(secret), std::string::npos) << log();
    EXPECT_EQ(log().find("desktop."), std::string::npos) << log();  // the window's keys are known
}

TEST_F(ConfigLoaderTest, BrokenTomlIsLoggedAndChangesNothing) {
    const auto path = write("config.toml", "[server]\napi_root_url = \"http://x/\"\napi_key = \n");
    const std::string before = settings().getApiRootUrl();
    EXPECT_FALSE(loadConfigFile(path, true, settings()));
    EXPECT_EQ(settings().getApiRootUrl(), before);
    const std::string text = log();
    EXPECT_NE(text.find("not valid TOML"), std::string::npos) << text;
    EXPECT_NE(text.find("line 3"), std::string::npos) << text;
}

// Unlike a syntax error, a bad value costs only its own key. Here web_page is taken although its
// neighbours are a wrong type, a misspelt key and an out-of-range scale.
TEST_F(ConfigLoaderTest, WrongTypesAndUnknownKeysAreSkippedOneByOne) {
    const auto path = write("config.toml", R"([server]
api_root_url = 42
[links]
web_page = "https://kept.example"
webpage = "typo"
[desktop]
window_scale = 60
installed_apps = ["a.b", 7]
window_width = 5
window_height = "tall"
fullscreen = "yes"
)");
    const std::string root = settings().getApiRootUrl();
    ASSERT_TRUE(loadConfigFile(path, true, settings()));
    EXPECT_EQ(settings().getApiRootUrl(), root);
    EXPECT_EQ(settings().getWebPageUrl(), "https://kept.example");
    EXPECT_EQ(settings().getWindowScale(), 2);
    // Lists are filtered by element: the number 7 is dropped and the string before it is kept.
    EXPECT_EQ(settings().getInstalledApps(), std::vector<std::string>{"a.b"});
    const std::string text = log();
    for (const char* named : {"server.api_root_url", "links.webpage", "desktop.window_scale",
                              "desktop.installed_apps", "desktop.window_width",
                              "desktop.window_height", "desktop.fullscreen"}) {
        EXPECT_NE(text.find(named), std::string::npos) << named << "\n" << text;
    }
}

// The scale must agree in both places afterwards: without a flag the file's 3 reaches the options,
// and with the flag its 1 reaches the settings.
TEST_F(ConfigLoaderTest, FlagsBeatTheFileAndTheFileBeatsDefaults) {
    const auto path = write("config.toml", R"([server]
api_root_url = "http://from-file/"
[desktop]
window_scale = 3
)");
    {
        Options o = parse({"--config", path});
        applyConfiguration(o, settings());
        EXPECT_EQ(o.scale, 3);
        EXPECT_EQ(settings().getApiRootUrl(), "http://from-file/");
    }
    // Without this the first round's root would still be set, and the second would not start from
    // the defaults.
    settings().resetToDefaults();
    // The first round has already logged the file's root, so the search for "from-file" below may
    // cover only what is added from here on.
    const size_t logBefore = log().size();
    {
        Options o = parse({"--config", path, "--scale", "1", "--api-url", "http://from-flag/"});
        applyConfiguration(o, settings());
        EXPECT_EQ(o.scale, 1);
        EXPECT_EQ(settings().getWindowScale(), 1);
        EXPECT_EQ(settings().getApiRootUrl(), "http://from-flag/");
        // The log names the root the game uses, not the file's.
        const std::string said = log().substr(logBefore);
        EXPECT_NE(said.find("API server root http://from-flag/ (--api-url)"), std::string::npos)
            << said;
        EXPECT_EQ(said.find("from-file"), std::string::npos) << said;
    }
}

// The calls' paths are appended to the root: one given without its closing "/" gets it.
TEST_F(ConfigLoaderTest, ARootWithoutItsClosingSlashGetsIt) {
    const auto path = write("config.toml", "[server]\napi_root_url = \"http://127.0.0.1:9\"\n");
    // The same repair is checked for a root from the file and for one from the flag.
    for (const std::vector<std::string>& flags :
         {std::vector<std::string>{"--config", path},
          std::vector<std::string>{"--api-url", "http://127.0.0.1:9/api"}}) {
        settings().resetToDefaults();
        Options o = parse(flags);
        applyConfiguration(o, settings());
        const std::string expected =
            flags[0] == "--config" ? "http://127.0.0.1:9/" : "http://127.0.0.1:9/api/";
        EXPECT_EQ(settings().getApiRootUrl(), expected);
        // The order of the rounds matters, as the log is not cleared between them: the first
        // expected root is a prefix of the second, so run the other way round its message would be
        // found even if it had not been logged.
        EXPECT_NE(log().find("does not end in \"/\"; using " + expected), std::string::npos)
            << log();
    }
    // An empty one would quietly mean the configured server: the run does not start.
    std::vector<std::string> args = {"embervale", "--headless", "--api-url", ""};
    // The argument list is built by hand because the parse helper treats an exit code as a
    // failure, and here the code 2 is what is wanted.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    Options o;
    EXPECT_EQ(parseCommandLine(static_cast<int>(argv.size()), argv.data(), o), 2);
}

TEST_F(ConfigLoaderTest, DefaultPathFollowsXdgConfigHome) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, since setenv may invalidate the pointer from getenv; after that the pointer
    // serves only to tell whether the variable was set.
    const std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    fs::create_directories(dir_ / "embervale");
    write("embervale/config.toml", "[leaderboards]\nclears = \"from-xdg\"\n");
    Options o = parse({});
    applyConfiguration(o, settings());
    EXPECT_EQ(settings().getLeaderboardClears(), "from-xdg");
    // A variable that was unset is removed again rather than left empty. The checks above are
    // EXPECTs, which do not leave the test, so a failed one still gets to this point.
    if (old)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

// Uses no fixture, so it resets the shared settings itself at both ends.
TEST(GameSettingsTest, GooglePlayPageFillsOnlyTheFirstPlaceholder) {
    GameSettings& s = GameSettings::getInstance();
    s.resetToDefaults();
    EXPECT_EQ(s.googlePlayPageFor("net.kestrel.app"),
              "https://play.google.com/store/apps/details?id=net.kestrel.app");
    // An id with printf directives is copied as text, never interpreted.
    s.setGooglePlayPageFormat("https://p.example/?id=%s&x=%s");
    // The id replaces the first %s only; its own %n and %d and the second %s come out unchanged.
    EXPECT_EQ(s.googlePlayPageFor("%n%d"), "https://p.example/?id=%n%d&x=%s");
    s.resetToDefaults();
}

}  // namespace
