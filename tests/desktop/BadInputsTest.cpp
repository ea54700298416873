// The program's inputs from the command line: every flag that cannot be used stops it before
// anything starts, with exit code 2 and a message naming the flag, and an input script is read
// only from a regular file of a sane size, its bad lines listed up to a limit.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "desktop/app/CommandLine.h"
#include "desktop/app/InputScript.h"
#include "support/CommandRun.h"
#include "support/HeadlessFixture.h"
#include "support/TestFiles.h"

namespace {
using namespace embervale::desktop;
namespace fs = std::filesystem;

// Starts the built program headless as a child process and judges it by exit status and printed
// text, and also calls the flag and script parsers directly where a run would show less. The files
// a test needs are written under the fixture's data folder, whose path is pasted into the command
// line; the program gets a subfolder of it as its own data folder. Refused input is expected to
// give exit code 2 and a message, usable input code 0 without the complaint in question.
class BadInputsTest : public testsupport::HeadlessFixture {};

// The arguments go through a shell, so '' in them arrives as an empty argument. Standard error is
// merged into the captured output because the tests search one text for every message. If the time
// limit strikes, timeout exits with 124, which no test here accepts as a result.
testsupport::CommandRun runProgram(const std::string& arguments) {
    // `timeout`: a run that blocked (a FIFO) or never ended would otherwise hang the suite. The
    // API URL names a port nothing listens on: these runs play offline.
    return testsupport::runCommand(std::string("SDL_AUDIODRIVER=dummy timeout 60 ") +
                                   EMBERVALE_BINARY_DIR + "/desktop/embervale " + arguments +
                                   " --api-url http://127.0.0.1:9/ 2>&1");
}

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
size_t countOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(BadInputsTest, EveryFlagThatCannotBeUsedExitsTwoWithItsMessage) {
    const std::string dir = dataDir();
    // The trailing space separates the next flag. Cases about the data folder itself leave this
    // prefix out and name their own --data-dir.
    const std::string data = "--data-dir " + dir + "run ";
    testsupport::writeText(dir + "plain-file", "not a folder");
    // One byte over the limit, the smallest file that has to be refused.
    testsupport::writeText(dir + "huge.script", std::string(InputScript::kMaxBytes + 1, '#'));
    // Nothing ever writes to this pipe, so a plain open for reading would block. The program has
    // to look at the file's type first to exit with 2 before the time limit.
    ASSERT_EQ(::mkfifo((dir + "fifo").c_str(), 0600), 0);
    // Each message is only a fragment that must occur somewhere in the output, so the wording
    // around it may change freely.
    const struct {
        std::string flags;
        const char* message;
    } cases[] = {
        {data + "--seconds ''", "--seconds must be a number from 0 to 10000000"},
        {data + "--seconds abc", "not 'abc'"},
        {data + "--seconds 2 --lang xx", "--lang"},
        {data + "--seconds 2 --scale 0", "--scale"},
        {data + "--seconds 2 --no-such-flag", "--no-such-flag"},
        {data + "--seconds 2 --seed 1 --seed 2", "--seed: At Most 1 required but received 2"},
        {data + "--seconds 2 --quiet --quiet", "--quiet is given more than once"},
        {data + "--seconds 2 --script /dev/zero", "is not a regular file (a pipe or a device)"},
        {data + "--seconds 2 --script " + dir + "fifo", "is not a regular file"},
        {data + "--seconds 2 --script " + dir + "huge.script", "is larger than 16 MiB"},
        {data + "--seconds 2 --script " + dir + "missing.script", "cannot be read"},
        {"--seconds 2 --data-dir " + dir + "plain-file", "is not a directory"},
        {"--seconds 2 --data-dir " + dir + "plain-file/under", "cannot be made"},
        {"--seconds 2 --data-dir /proc/self", "--data-dir /proc/self cannot be written"},
        {data + "--seconds 2 --assets /nonexistent", "--assets /nonexistent does not exist"},
        {data + "--seconds 2 --assets " + dir + "plain-file", "is not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        testsupport::CommandRun out = runProgram("--headless " + c.flags);
        // The exit code means something only if the process ended by itself; after a signal
        // WEXITSTATUS would be garbage.
        ASSERT_TRUE(WIFEXITED(out.status)) << out.output;
        EXPECT_EQ(WEXITSTATUS(out.status), 2) << out.output;
        EXPECT_NE(out.output.find(c.message), std::string::npos) << out.output;
        EXPECT_EQ(out.output.find("frames"), std::string::npos) << "it ran\n" << out.output;
    }
    EXPECT_FALSE(fs::exists(dir + "run/new.db")) << "nothing started";
}

// Fonts and pictures found under a relative root were looked up again as asset names and
// missed: the game lost every label under `--assets assets`.
TEST_F(BadInputsTest, ARelativeAssetRootIsMadeAbsoluteAndTheGameFindsItsFonts) {
    const fs::path copy = fs::path(dataDir()) / "assets";
    fs::copy(EMBERVALE_ASSET_DIR, copy, fs::copy_options::recursive);
    // The child process inherits this working directory, so the same relative path is valid for
    // the parser here and for the program run below.
    const std::string relative = fs::relative(copy, fs::current_path()).string();
    std::string args[] = {"embervale", "--assets", relative};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data()};
    Options options;
    // No value means the run may go on; a value would be the exit code to stop with.
    EXPECT_EQ(parseCommandLine(3, argv, options), std::nullopt);
    EXPECT_TRUE(fs::path(options.assetDir).is_absolute()) << options.assetDir;
    // Compares the folders on disk, not the spelling of their paths.
    EXPECT_TRUE(fs::equivalent(options.assetDir, copy)) << options.assetDir;

    testsupport::CommandRun out =
        runProgram("--headless --seconds 1 --data-dir " + dataDir() + "run --assets " + relative);
    ASSERT_TRUE(WIFEXITED(out.status)) << out.output;
    EXPECT_EQ(WEXITSTATUS(out.status), 0) << out.output;
    EXPECT_EQ(out.output.find("not found"), std::string::npos) << out.output;
}

TEST_F(BadInputsTest, AScriptWithABomRunsAndOneOfGarbageListsTwentyLinesThenACount) {
    const std::string dir = dataDir();
    // The literal is split on purpose: a hex escape takes in every hex digit after it, so "\xBF"
    // directly followed by "0.5" would be read as one oversized escape.
    testsupport::writeText(dir + "bom.script",
                           "\xEF\xBB\xBF"
                           "0.5 back\n1 tap 160 300\n");
    std::string garbage;
    for (int i = 0; i < 100000; ++i) garbage += "not a command\n";
    testsupport::writeText(dir + "garbage.script", garbage);

    testsupport::CommandRun ok = runProgram("--headless --seconds 2 --data-dir " + dir +
                                            "run --script " + dir + "bom.script");
    ASSERT_TRUE(WIFEXITED(ok.status)) << ok.output;
    EXPECT_EQ(WEXITSTATUS(ok.status), 0) << ok.output;
    EXPECT_EQ(ok.output.find("bom.script: line"), std::string::npos) << ok.output;

    testsupport::CommandRun bad = runProgram("--headless --seconds 2 --data-dir " + dir +
                                             "run --script " + dir + "garbage.script");
    ASSERT_TRUE(WIFEXITED(bad.status)) << bad.output;
    EXPECT_EQ(WEXITSTATUS(bad.status), 2);
    EXPECT_EQ(countOf(bad.output, "garbage.script: line "), InputScript::kMostErrorsListed);
    EXPECT_NE(bad.output.find("garbage.script: line 20: "), std::string::npos) << bad.output;
    EXPECT_EQ(bad.output.find("garbage.script: line 21: "), std::string::npos);
    EXPECT_NE(bad.output.find("... and 99980 more bad lines"), std::string::npos);
}

TEST_F(BadInputsTest, TheErrorLimitCountsLaterCheckFailuresToo) {
    // Twenty bad lines, then gestures that overlap: the overlap errors go into the count.
    std::string text;
    for (int i = 0; i < 20; ++i) text += "x\n";
    // The drag starts at 1 and lasts one second, so the taps at 1.5 and 1.6 both fall inside it.
    // That makes two errors on top of the twenty, and the list holds twenty entries plus the line
    // "... and 2 more bad lines".
    text += "1 drag 0 0 10 10 1\n1.5 tap 5 5\n1.6 tap 5 5\n";
    InputScript s = InputScript::parse("\xEF\xBB\xBF" + text);
    ASSERT_EQ(s.errors().size(), InputScript::kMostErrorsListed + 1);
    // The byte order mark in front must neither shift the line numbers nor become part of the
    // message.
    EXPECT_EQ(s.errors().front().rfind("line 1: ", 0), 0u) << s.errors().front();
    EXPECT_EQ(s.errors().back(), "... and 2 more bad lines");
    InputScript bom = InputScript::parse(
        "\xEF\xBB\xBF"
        "1 back");
    EXPECT_TRUE(bom.ok()) << bom.errors().front();
    EXPECT_DOUBLE_EQ(bom.endTime(), 1);
}

}  // namespace
