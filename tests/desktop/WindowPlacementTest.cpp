// The window's size and mode stored in config.toml's [desktop]: only those three lines change,
// the rest of the user's file stays byte for byte, and what is written reads back.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop/app/WindowPlacement.h"
#include "desktop/host/ChildProcess.h"
#include "support/CommandRun.h"
#include "support/HeadlessFixture.h"

namespace embervale::desktop {
namespace {

TEST(WindowPlacementText, ReplacesOrAddsOnlyTheThreeKeys) {
    const WindowPlacement p{900, 1400, true};
    const std::string keys = "window_width = 900\nwindow_height = 1400\nfullscreen = true\n";
    struct Case {
        const char* name;
        std::string before, after;
    };
    for (const Case& c : {
             Case{"empty file", "", "[desktop]\n" + keys},
             Case{"no desktop table", "[server]\napi_key = \"k\" # mine\n",
                  "[server]\napi_key = \"k\" # mine\n\n[desktop]\n" + keys},
             Case{"keys added after the table's last line, before the next table",
                  "# top\n[desktop]\nwindow_scale = 3   # big\n\n[links]\nweb_page = \"w\"\n",
                  "# top\n[desktop]\nwindow_scale = 3   # big\n" + keys +
                      "\n[links]\nweb_page = \"w\"\n"},
             Case{"old values replaced in place",
                  "[desktop]\nfullscreen = false\ninstalled_apps = [\"a\"]\nwindow_width=10\n"
                  "window_height = 20 # old\n",
                  "[desktop]\nfullscreen = true\ninstalled_apps = [\"a\"]\nwindow_width = 900\n"
                  "window_height = 1400\n"},
             Case{"a key of the same name in another table is not ours",
                  "[other]\nfullscreen = 1\n[desktop]\n",
                  "[other]\nfullscreen = 1\n[desktop]\n" + keys},
             Case{"no newline at the end", "[desktop]\nwindow_scale = 2",
                  "[desktop]\nwindow_scale = 2\n" + keys},
         }) {
        EXPECT_EQ(withWindowPlacement(c.before, p), c.after) << c.name;
    }
}

class WindowPlacementFile : public testsupport::HeadlessFixture {};

TEST_F(WindowPlacementFile, WrittenPlacementReadsBackAndTheRestStays) {
    const std::string path = dataDir() + "cfg/embervale/config.toml";
    EXPECT_FALSE(readWindowPlacement(path).hasSize());            // no file yet
    ASSERT_TRUE(writeWindowPlacement(path, {700, 1200, false}));  // folder made
    EXPECT_EQ(readWindowPlacement(path), (WindowPlacement{700, 1200, false}));
    std::ofstream(path, std::ios::app) << "[server]\napi_root_url = \"http://127.0.0.1:1/\"\n";
    ASSERT_TRUE(writeWindowPlacement(path, {800, 600, true}));
    EXPECT_EQ(readWindowPlacement(path), (WindowPlacement{800, 600, true}));
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    EXPECT_NE(text.str().find("api_root_url = \"http://127.0.0.1:1/\""), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    // Sizes out of range are not used; a broken file is never written to.
    std::ofstream(path) << "[desktop]\nwindow_width = 5\nwindow_height = 99999\n";
    EXPECT_FALSE(readWindowPlacement(path).hasSize());
    const std::string broken = "[desktop\nwindow_width = 1\n";
    std::ofstream(path) << broken;
    EXPECT_FALSE(writeWindowPlacement(path, {800, 600, false}));
    std::stringstream after;
    after << std::ifstream(path).rdbuf();
    EXPECT_EQ(after.str(), broken);
}

// The file may hold the API key: storing the window size keeps who may read it, keeps a link
// to a file elsewhere (a dotfiles folder) a link, and never writes a file that no longer parses.
TEST_F(WindowPlacementFile, TheFilesModeLinkAndValidityAreKept) {
    namespace fs = std::filesystem;
    const auto text = [](const std::string& path) {
        std::stringstream all;
        all << std::ifstream(path).rdbuf();
        return all.str();
    };
    const fs::perms ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    const std::string real = dataDir() + "dotfiles/config.toml";
    fs::create_directories(dataDir() + "dotfiles");
    std::ofstream(real) << "[server]\napi_key = \"private\"\n";
    fs::permissions(real, ownerOnly);
    ASSERT_TRUE(writeWindowPlacement(real, {640, 1136, false}));
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, ownerOnly);

    const std::string link = dataDir() + "config.toml";
    fs::create_symlink(real, link);
    ASSERT_TRUE(writeWindowPlacement(link, {700, 1200, false}));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readWindowPlacement(real), (WindowPlacement{700, 1200, false}));
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, ownerOnly);
    EXPECT_NE(text(real).find("api_key = \"private\""), std::string::npos);

    // [desktop] given as an inline table or as dotted keys: a new [desktop] header beside it
    // would define the table twice, and the next start would ignore the whole file. A text
    // over several lines that holds such lines is no table either.
    for (const std::string before :
         {"desktop = { window_scale = 3 }\n", "desktop.window_scale = 3\n",
          "[links]\nline_share_text = \"\"\"\n[desktop]\nwindow_width = 1\n\"\"\"\n"}) {
        SCOPED_TRACE(before);
        const std::string path = dataDir() + "odd.toml";
        std::ofstream(path) << before;
        if (writeWindowPlacement(path, {800, 600, true})) {
            EXPECT_EQ(readWindowPlacement(path), (WindowPlacement{800, 600, true}));
        } else {
            EXPECT_EQ(text(path), before);
        }
    }
}

// The real program in a window (SDL's offscreen video driver), keys from a script: F11 and
// Alt+Enter switch full screen, and the mode is in the config file when the window closes.
TEST_F(WindowPlacementFile, FullScreenSwitchedByKeysIsRememberedAndNothingElseIsWritten) {
    const std::string config = dataDir() + "config.toml";
    const auto runWith = [&](const std::string& keys) {
        const std::string script = dataDir() + "keys.txt";
        std::ofstream(script) << keys;
        const testsupport::CommandRun run = testsupport::runCommand(
            std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ") + EMBERVALE_BINARY_DIR +
            "/desktop/embervale --seconds 1 --data-dir " + dataDir() + "D/ --config " + config +
            " --api-url http://127.0.0.1:1/ --script " + script + " 2>&1");
        EXPECT_EQ(run.status, 0) << run.output;
    };
    const auto text = [&] {
        std::stringstream all;
        all << std::ifstream(config).rdbuf();
        return all.str();
    };
    // A window opened and closed as it was writes nothing, not even a new file.
    runWith("");
    EXPECT_FALSE(std::filesystem::exists(config));

    const std::string mine = "# mine\n[links]\nweb_page = \"https://example.com/\"\n";
    std::ofstream(config) << mine;
    runWith("0.3 key F11\n");
    const WindowPlacement full = readWindowPlacement(config);
    EXPECT_TRUE(full.fullscreen);
    EXPECT_TRUE(full.hasSize());
    EXPECT_EQ(text().rfind(mine, 0), 0u) << text();  // the user's lines first, as they were

    // The next run opens in full screen; Alt+Enter leaves it for the same windowed size.
    runWith("0.3 key Alt+Return\n");
    const WindowPlacement windowed = readWindowPlacement(config);
    EXPECT_FALSE(windowed.fullscreen);
    EXPECT_EQ(windowed.width, full.width);
    EXPECT_EQ(windowed.height, full.height);

    const std::string before = text();
    runWith("0.3 key F11\n0.6 key F11\n");  // there and back: nothing changed
    EXPECT_EQ(text(), before);
}

// SIGTERM (a logout, a service manager) and SIGINT (Ctrl+C in the terminal that started it) close
// the window as its close button does: the program ends with 0 and stores the window's mode.
TEST_F(WindowPlacementFile, ASignalToEndClosesTheWindowLikeItsCloseButton) {
    const std::string config = dataDir() + "config.toml";
    const std::string keys = dataDir() + "keys.txt";
    const std::string log = dataDir() + "out.log";
    std::ofstream(keys) << "0.3 key F11\n";
    const std::string game = std::string(EMBERVALE_BINARY_DIR) + "/desktop/embervale";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const auto logSays = [&](const std::string& text) {
        std::stringstream all;
        all << std::ifstream(log).rdbuf();
        return all.str().find(text) != std::string::npos;
    };
    for (int signal : {SIGTERM, SIGINT}) {
        std::filesystem::remove(config);
        std::filesystem::remove(log);
        // Started as a terminal starts it: both signals at their defaults.
        std::string error;
        const pid_t pid = ChildProcess::spawn(
            {game, "--seconds", "600", "--data-dir", dataDir() + "D/", "--config", config,
             "--api-url", "http://127.0.0.1:1/", "--script", keys, "--log", log},
            {}, error);
        ASSERT_GT(pid, 0) << error;
        // The signal goes once the hub, shown after the key, has found no server.
        for (int i = 0; i < 600 && !logSays("plays on offline"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        kill(pid, signal);
        std::optional<int> status;
        for (int i = 0; i < 300 && !(status = ChildProcess::exitStatus(pid)); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!status) {
            ADD_FAILURE() << strsignal(signal) << ": the game was still running 30 s after it";
            kill(pid, SIGKILL);
            status = ChildProcess::waitFor(pid);
        }
        EXPECT_EQ(status, 0) << strsignal(signal) << " (-1: ended by a signal)";
        EXPECT_TRUE(readWindowPlacement(config).fullscreen) << strsignal(signal);
    }
}

}  // namespace
}  // namespace embervale::desktop
