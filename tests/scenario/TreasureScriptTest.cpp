// The committed treasure scripts played by the real program, headless, against the project's
// own API server program started here on a free loopback port: settings -> treasure, the push
// present and the present claimed, a friend's invitation id redeemed (the jewels arrive in the
// trace), and a copy of the player's data taken before the claims, whose claims the server
// refuses.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameSettings.h"
#include "support/ApiServerProcess.h"
#include "support/CommandRun.h"
#include "support/HeadlessFixture.h"
#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

// Each run of the game is a child process judged by what it leaves on disk: exit status,
// UserDefault.json, the trace, the screenshot and the saved database. The test starts the server
// first because play() asks it for its root URL, plays two players once so that they have ids,
// grants presents through the admin command, and then plays scripts that claim them. A player is a
// directory name under dataDir(), the key by which the helpers find a run's files. Copying that
// directory gives a second device with the same player on it.
class TreasureScriptTest : public testsupport::HeadlessFixture {
  protected:
    // Runs the game headless against the server; the program's exit status.
    int play(const std::string& who, double seconds, const std::string& script = "") {
        std::string command = std::string("SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen ") +
                              EMBERVALE_BINARY_DIR + "/desktop/embervale --headless --seconds " +
                              std::to_string(seconds) + " --data-dir " + dataDir() + who +
                              " --api-url " + server->rootUrl() + " --log " + dataDir() + who +
                              ".log";
        // Only a run with a script writes a trace and a screenshot, so events() has something to
        // read only after such a run.
        if (!script.empty())
            command += " --script " + script + " --trace " + dataDir() + who +
                       ".jsonl --screenshot " + dataDir() + who + ".png";
        return testsupport::runCommand(command + " 2>&1").status;
    }

    // The id the game saved for itself. Parsing without exceptions turns an absent or broken file
    // into a value that is no object, so the result is "" and the caller's check for 8 characters
    // fails.
    std::string userIdOf(const std::string& who) const {
        std::ifstream in(dataDir() + who + "/UserDefault.json");
        const auto json = nlohmann::json::parse(in, nullptr, false);
        return json.is_object() ? json.value("user_id", "") : "";
    }

    // The committed script with FRIENDID replaced, written beside the data.
    std::string script(const std::string& name, const std::string& friendId) const {
        std::string body = testsupport::readText(std::string(EMBERVALE_SOURCE_DIR) +
                                                 "/tests/scenario/scripts/" + name);
        // Each search starts from the front again, so the loop ends only if friendId does not
        // itself contain the placeholder.
        for (size_t at; (at = body.find("FRIENDID")) != std::string::npos;)
            body.replace(at, 8, friendId);
        const std::string path = dataDir() + name;
        testsupport::writeText(path, body);
        return path;
    }

    // Trace events of one kind in file order; lines that are not JSON are skipped. For "param"
    // only changes of Jewel are kept, so other parameters cannot disturb the sums made from them.
    std::vector<nlohmann::json> events(const std::string& who, const std::string& ev) const {
        std::vector<nlohmann::json> found;
        std::ifstream in(dataDir() + who + ".jsonl");
        for (std::string line; std::getline(in, line);) {
            auto event = nlohmann::json::parse(line, nullptr, false);
            if (event.is_discarded() || event.value("ev", "") != ev) continue;
            if (ev != "param" || event.value("name", "") == "Jewel") found.push_back(event);
        }
        return found;
    }
    // The player's jewels saved in a data directory.
    int64_t savedJewels(const std::string& who) const {
        sqlite3* db = nullptr;
        // Stays -1 when the file, the table or the row is absent, which no real balance is
        // mistaken for: the test asserts that its start value is at least 0.
        int64_t value = -1;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_open_v2((dataDir() + who + "/new.db").c_str(), &db, SQLITE_OPEN_READONLY,
                            nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT value FROM PlayerParameter WHERE name = 'Jewel'", -1,
                               &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            value = sqlite3_column_int64(statement, 0);
        // The statement has to go before the connection, which sqlite3_close() would otherwise
        // refuse to close. Both calls accept null, so a failed open or prepare needs no path of
        // its own.
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return value;
    }
    static std::vector<std::string> messages(const std::vector<nlohmann::json>& alerts) {
        std::vector<std::string> texts;
        for (const auto& a : alerts) texts.push_back(a.value("message", ""));
        return texts;
    }

    // Must be set before play(), which dereferences it.
    std::unique_ptr<test::ApiServerProcess> server;
};

TEST_F(TreasureScriptTest, ThePlayerClaimsEverythingOnceAndASecondDeviceIsRefused) {
    server = std::make_unique<test::ApiServerProcess>(dataDir() + "server",
                                                      GameSettings::getInstance().getApiKey());
    ASSERT_TRUE(server->start()) << server->error();
    ASSERT_EQ(play("me", 3), 0);
    ASSERT_EQ(play("friend", 3), 0);
    const std::string me = userIdOf("me"), friendId = userIdOf("friend");
    ASSERT_EQ(me.size(), 8u);
    ASSERT_EQ(friendId.size(), 8u);
    ASSERT_EQ(server->admin({"add-present", "--name", "Launch gift", "--jewels", "50"}), 0);
    ASSERT_EQ(server->admin({"push-present", me, "30"}), 0);
    ASSERT_EQ(play("me", 3), 0);  // the hub lists them
    // Taken after the presents were granted and before any claim, so the copy is the same player
    // with the old balance.
    fs::copy(dataDir() + "me", dataDir() + "second", fs::copy_options::recursive);

    const int64_t start = savedJewels("second");
    ASSERT_GE(start, 0);
    ASSERT_EQ(play("me", 16, script("treasure_claims.txt", friendId)), 0);
    std::vector<int64_t> paid;
    // A param event carries the new balance and not the change, so each payment is the difference
    // from the balance before: from a start of 100, the values 130, 180 and 230 give 30, 50 and
    // 50.
    int64_t last = start;
    for (const auto& e : events("me", "param")) {
        paid.push_back(e.value("value", int64_t{0}) - last);
        last = e.value("value", int64_t{0});
    }
    EXPECT_EQ(paid, (std::vector<int64_t>{30, 50, 50}));
    EXPECT_EQ(savedJewels("me"), start + 130);
    EXPECT_EQ(
        messages(events("me", "alert")),
        (std::vector<std::string>{"You received the present!", "Launch gift", "Invitation bonus"}));
    EXPECT_TRUE(fs::exists(dataDir() + "me.png"));

    // A refused claim is a normal answer to the game, so this run still has to exit with 0.
    ASSERT_EQ(play("second", 12, script("treasure_second_claims.txt", friendId)), 0);
    EXPECT_TRUE(events("second", "param").empty()) << "no jewels on the second device";
    EXPECT_EQ(savedJewels("second"), start);
    const auto refusals = messages(events("second", "alert"));
    ASSERT_EQ(refusals.size(), 2u);
    for (const std::string& text : refusals)
        EXPECT_NE(text.find("already"), std::string::npos) << text;
}

}  // namespace
