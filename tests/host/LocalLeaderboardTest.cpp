// The desktop leaderboard file: ranking, persistence and a damaged file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "desktop/host/LocalLeaderboard.h"
#include "support/HeadlessFixture.h"

using embervale::desktop::LocalLeaderboard;

namespace {

class LocalLeaderboardTest : public testsupport::HeadlessFixture {
protected:
    // Opens a new instance for each call, so the result shows what was stored in the file and not
    // what the posting instance holds in memory.
    std::vector<int64_t> scores(const std::string& board) {
        std::vector<int64_t> out;
        for (const auto& e : LocalLeaderboard(dataDir()).entries(board)) out.push_back(e.score);
        return out;
    }
};

TEST_F(LocalLeaderboardTest, KeepsTheBestTenOfEachBoardAcrossRuns) {
    {
        LocalLeaderboard boards(dataDir());
        // Twelve scores compete for ten places. When 5 comes the board is full and it is not kept,
        // though post still returns true; 95 then pushes out 10. The time 1000 + s ties each time
        // to its score, so the best one, 100, must carry 1100.
        for (int64_t s : {50, 10, 90, 30, 70, 20, 80, 40, 60, 100, 5, 95})
            ASSERT_TRUE(boards.post("distance", s, 1000 + s));
        // Too large for 32 bits, and on a second board, because the limit of ten counts for each
        // board by itself.
        ASSERT_TRUE(boards.post("monsters", int64_t{9000000000}, 7));
    }
    // A new instance reads the file back.
    EXPECT_EQ(scores("distance"), (std::vector<int64_t>{100, 95, 90, 80, 70, 60, 50, 40, 30, 20}));
    EXPECT_EQ(scores("monsters"), (std::vector<int64_t>{9000000000}));
    EXPECT_TRUE(scores("clears").empty());
    EXPECT_EQ(LocalLeaderboard(dataDir()).entries("distance")[0].time, 1100);
}

TEST_F(LocalLeaderboardTest, EqualScoresKeepTheirPostingOrder) {
    LocalLeaderboard boards(dataDir());
    boards.post("b", 5, 1);
    boards.post("b", 5, 2);
    boards.post("b", 7, 3);
    const auto entries = boards.entries("b");
    ASSERT_EQ(entries.size(), 3u);
    // The times serve as names for the rows: 7 was posted last and ranks first, and the two fives
    // follow in the order 1, 2.
    EXPECT_EQ(entries[0].time, 3);
    EXPECT_EQ(entries[1].time, 1);
    EXPECT_EQ(entries[2].time, 2);
    const auto lines = boards.format("b");
    // One heading and a line for each of the three scores. A board without scores gives a single
    // line instead.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Leaderboard b:");
    // The time is in seconds since 1970, so 3 still falls on the first day.
    EXPECT_EQ(lines[1], "1. 7  (1970-01-01)");
    EXPECT_EQ(boards.format("none"), std::vector<std::string>{"Leaderboard none: no scores yet"});
}

TEST_F(LocalLeaderboardTest, ADamagedFileIsSetAsideAndANewOneStarted) {
    // JSON that breaks off in the middle of a row. The inner braces close the stream, so the text
    // is in the file before the board is read.
    const std::string path = dataDir() + LocalLeaderboard::kFileName;
    { std::ofstream(path) << "{\"boards\": {\"distance\": [{\"score\": 12,"; }
    LocalLeaderboard boards(dataDir());
    EXPECT_TRUE(boards.entries("distance").empty());
    std::ifstream aside(path + ".bad");
    ASSERT_TRUE(aside.good());
    // The extra parentheses keep this from being parsed as the declaration of a function.
    std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "{\"boards\": {\"distance\": [{\"score\": 12,");
    // The same instance goes on working after the damage: the new file holds just this score.
    ASSERT_TRUE(boards.post("distance", 3, 1));
    EXPECT_EQ(scores("distance"), std::vector<int64_t>{3});
}

TEST_F(LocalLeaderboardTest, ASecondDamagedFileIsKeptBesideTheFirstCopy) {
    const std::string path = dataDir() + LocalLeaderboard::kFileName;
    // Each round writes a damaged file to the same path and has a new instance read it. The first
    // copy has taken ".bad" by then, so the second has to move on to ".bad-2".
    for (const char* damaged : {"first damaged", "second damaged"}) {
        { std::ofstream(path) << damaged; }
        EXPECT_TRUE(LocalLeaderboard(dataDir()).entries("distance").empty());
    }
    auto text = [](const std::string& file) {
        std::ifstream in(file);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(text(path + ".bad"), "first damaged");
    EXPECT_EQ(text(path + ".bad-2"), "second damaged");
}

TEST_F(LocalLeaderboardTest, ADamagedRowIsDroppedAndTheRestKept) {
    const std::string path = dataDir() + LocalLeaderboard::kFileName;
    {
        // The second row's score is a string and the third has none; both are dropped, while the
        // rows before and after them stay in rank order.
        std::ofstream(path)
            << R"({"boards":{"d":[{"score":9,"time":1},{"score":"x"},{"time":3},{"score":4,"time":2}]}})";
    }
    EXPECT_EQ(scores("d"), (std::vector<int64_t>{9, 4}));
}

// A tally posts its scores together: one read and one write of the file give the boards that
// one post after the other gives, also when a score lands on a board posted earlier in the batch.
TEST_F(LocalLeaderboardTest, ScoresPostedTogetherRankAsScoresPostedOneByOne) {
    // The two equal scores of 300 have another board's score between them, and 900 has to rank
    // above both although it comes last.
    const std::vector<std::pair<std::string, int64_t>> batch = {
        {"distance", 300}, {"monsters", 12}, {"distance", 300}, {"clears", 0}, {"distance", 900}};
    // The file name is the same for both ways of posting, so each needs a directory of its own.
    const std::string apart = dataDir() + "apart/";
    const std::string together = dataDir() + "together/";
    std::filesystem::create_directories(apart);
    std::filesystem::create_directories(together);
    for (const auto& [board, score] : batch)
        ASSERT_TRUE(LocalLeaderboard(apart).post(board, score, 77));
    ASSERT_TRUE(LocalLeaderboard(together).postAll(batch, 77));
    auto text = [](const std::string& file) {
        std::ifstream in(file);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    // Comparing the raw text also covers order and times, which is why both ways post with the
    // time 77.
    EXPECT_EQ(text(together + LocalLeaderboard::kFileName), text(apart + LocalLeaderboard::kFileName));
    EXPECT_EQ(LocalLeaderboard(together).entries("distance").size(), 3u);
    EXPECT_TRUE(LocalLeaderboard(together).postAll({}, 78)) << "nothing to post writes nothing";
}

}  // namespace
