// The real program started headless shows the splash of the device language, hands over to the
// menu hub and leaves a seeded database in the data directory.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "support/CommandRun.h"
#include "support/HeadlessFixture.h"

namespace {

// Runs the built game binary as a child process and judges it from outside: by exit status, merged
// output, trace file, screenshot and the SQLite database it leaves behind. The fixture supplies
// the data directory in which these files are placed. The output is checked before the files, so a
// failed start is reported with the program's own messages.
class GameStartTest : public testsupport::HeadlessFixture {};

// The SDL variables are set for the child only, so it needs neither a sound device nor a display.
// Standard error is folded into the output, so searches see both streams.
testsupport::CommandRun runProgram(const std::string& arguments) {
    return testsupport::runCommand(std::string("SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen ") +
                                   EMBERVALE_BINARY_DIR + "/desktop/embervale " + arguments +
                                   " 2>&1");
}

// Returns -1 when the database cannot be opened or the query fails, which keeps an error apart
// from an empty table's 0. SQLite can hand out a handle even when opening fails, so that path
// closes it too. The table name is joined into the SQL because a table name cannot be a bound
// parameter; callers pass literals.
int countRows(const std::string& db, const char* table) {
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(handle);
        return -1;
    }
    const std::string sql = std::string("select count(*) from ") + table;
    sqlite3_stmt* statement = nullptr;
    int count = -1;
    if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        count = sqlite3_column_int(statement, 0);
    }
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    return count;
}

// Distinct colours along the middle column of the picture: a splash has many, a blank frame one.
int coloursDownTheMiddle(const std::string& png) {
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (!loaded) return 0;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    std::set<uint32_t> colours;
    for (int y = 0; y < s->h; y += 4) {
        // The pitch is in bytes and can include padding, so it is divided by the 4 bytes of a
        // pixel to step rows. The conversion above guarantees that pixel size.
        colours.insert(static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + s->w / 2]);
    }
    SDL_FreeSurface(s);
    return static_cast<int>(colours.size());
}

TEST_F(GameStartTest, HeadlessRunShowsTheSplashThenTheHubAndSeedsTheDatabase) {
    const std::string shot = dataDir() + "s.png";
    const std::string data = dataDir() + "D/";
    const std::string trace = dataDir() + "trace.jsonl";
    // Naming a config file that this test never creates keeps the user's own configuration from
    // influencing the run.
    const testsupport::CommandRun run =
        runProgram("--headless --seconds 3 --data-dir " + data + " --screenshot " + shot +
                   " --trace " + trace + " --config " + dataDir() + "none.toml");
    const std::string& out = run.output;
    ASSERT_EQ(run.status, 0) << out;
    EXPECT_EQ(out.find("the menu hub is not built yet"), std::string::npos) << out;
    std::ifstream traced(trace);
    const std::string events((std::istreambuf_iterator<char>(traced)), std::istreambuf_iterator<char>());
    EXPECT_NE(events.find(R"("ev":"scene")"), std::string::npos) << events;
    EXPECT_NE(events.find(R"("class":"MenuScene")"), std::string::npos) << events;
    EXPECT_EQ(out.find("splash picture"), std::string::npos) << "the splash picture is missing\n"
                                                             << out;
    ASSERT_TRUE(std::filesystem::exists(data + "new.db")) << out;
    EXPECT_GE(countRows(data + "new.db", "PlayerParameter"), 8);
    EXPECT_GT(countRows(data + "new.db", "ArmMaster"), 0);
    EXPECT_GT(coloursDownTheMiddle(shot), 10) << "the screenshot shows no picture";
}

}  // namespace
