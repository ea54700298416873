// File and settings promises: search paths ["HD"] (HD first, then the root), whole-file reads,
// the writable directory ending in a separator, and a settings store whose flush is atomic
// even when the writer is killed in the middle.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "support/HeadlessFixture.h"

namespace {
using namespace eng;
namespace fs = std::filesystem;

// Runs FileUtils and UserDefault against real files in the fixture's data directory. The lookup
// tests use a small asset tree built in SetUp, and the settings tests plant or read
// UserDefault.json and its .tmp and .corrupt neighbours directly, so the result on disk is judged
// apart from what the store says. Because UserDefault is a singleton, destroyInstance() followed
// by getInstance() stands for a restart of the game. The helpers work in binary mode, so content
// is compared byte for byte, and writeFile creates the parent directories it needs.
void writeFile(const fs::path& path, const std::string& data) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << data;
}

// Gives an empty string when the file cannot be opened, so comparing the result with non-empty
// text also fails if the file is absent.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Builds an asset tree in which both.png exists under HD and under the root with different
// content, so a test can tell which of the two was found.
class FilesTest : public testsupport::HeadlessFixture {
  protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        root_ = fs::path(dataDir()) / "assets";
        writeFile(root_ / "HD" / "both.png", "hd");
        writeFile(root_ / "both.png", "root");
        // The explicit length keeps the zero byte and what follows it; built from the bare
        // literal, the string would end after "a".
        writeFile(root_ / "rootonly.txt", std::string("a\0b\nc", 5));
        writeFile(root_ / "HD" / "sub" / "deep.plist", "deep");
        fs::create_directories(root_ / "HD" / "dir.png");  // a directory is not a file
        FileUtils::getInstance()->setAssetRoot(root_.string());
    }
    void TearDown() override {
        // The asset root is held by the FileUtils singleton, which outlives this test, so the
        // temporary tree must not stay set.
        FileUtils::getInstance()->setAssetRoot(EMBERVALE_ASSET_DIR);
        HeadlessFixture::TearDown();
    }
    fs::path root_;
};

struct LookupCase {
    const char* name;
    const char* expectedUnderRoot;  // "" = not found
};

TEST_F(FilesTest, SearchPathsHDFirstThenRoot) {
    // The rows cover a name found in both places, one found in the root alone, one in a
    // subdirectory, and three that must not resolve: an absent file, a directory with a file-like
    // name and the empty name.
    const LookupCase cases[] = {
        {"both.png", "HD/both.png"},
        {"rootonly.txt", "rootonly.txt"},
        {"sub/deep.plist", "HD/sub/deep.plist"},
        {"missing.png", ""},
        {"dir.png", ""},
        {"", ""},
    };
    auto* files = FileUtils::getInstance();
    EXPECT_EQ(files->getSearchPaths(), std::vector<std::string>{"HD"});
    for (const auto& c : cases) {
        // The empty string is handled apart because joining it to root_ would give the root
        // directory's own path instead of "not found".
        std::string expected = *c.expectedUnderRoot ? (root_ / c.expectedUnderRoot).string() : "";
        EXPECT_EQ(files->fullPathForFilename(c.name), expected) << c.name;
        EXPECT_EQ(files->isFileExist(c.name), *c.expectedUnderRoot != 0) << c.name;
    }
    // The "?" fallback matches neither content, so a failed read shows up as a plain mismatch.
    EXPECT_EQ(files->getFileData("both.png").value_or("?"), "hd");
    EXPECT_EQ(files->getFileData("rootonly.txt").value_or("?"), std::string("a\0b\nc", 5));
    EXPECT_FALSE(files->getFileData("missing.png").has_value());
    // An absolute path comes back as it is, without a search: the result is the root's both.png
    // although HD has a file of the same name.
    std::string absolute = (root_ / "both.png").string();
    EXPECT_EQ(files->fullPathForFilename(absolute), absolute);
}

TEST_F(FilesTest, WritableDirectoryEndsWithASeparatorAndIsCreated) {
    auto* files = FileUtils::getInstance();
    // Two levels that do not exist yet, given without a final separator. The path must gain one
    // here, and must not gain a second when it is set again with one.
    std::string dir = dataDir() + "nested/deeper";
    files->setWritablePath(dir);
    EXPECT_EQ(files->getWritablePath(), dir + "/");
    EXPECT_TRUE(fs::is_directory(dir));
    files->setWritablePath(dir + "/");
    EXPECT_EQ(files->getWritablePath(), dir + "/");
    // The path is shared through the singleton, so it is put back to the fixture's own directory.
    files->setWritablePath(dataDir());
}

TEST_F(FilesTest, SettingsRoundTripThroughTheFile) {
    auto* settings = UserDefault::getInstance();
    EXPECT_EQ(settings->getFilePath(), dataDir() + "UserDefault.json");
    EXPECT_EQ(settings->getStringForKey("user_id", "none"), "none");
    // Quotes need escaping in JSON, and the last three bytes are one UTF-8 character; both must
    // come back unchanged.
    settings->setStringForKey("user_id", "abc \"quoted\" \xE6\x97\xA5");
    settings->setIntegerForKey("volume", -17);
    settings->setBoolForKey("sound", true);
    ASSERT_TRUE(settings->flush());
    UserDefault::destroyInstance();
    settings = UserDefault::getInstance();
    EXPECT_EQ(settings->getStringForKey("user_id"), "abc \"quoted\" \xE6\x97\xA5");
    EXPECT_EQ(settings->getIntegerForKey("volume"), -17);
    EXPECT_TRUE(settings->getBoolForKey("sound"));
    EXPECT_EQ(settings->getIntegerForKey("user_id", 5), 5)
        << "text that is no number gives the default";
    // A finished flush leaves no temp file behind.
    EXPECT_FALSE(fs::exists(dataDir() + "UserDefault.json.tmp"));
}

// The settings hold the player's server secret: the file is the player's alone, also when an
// older one (or a temp file left by a killed run) was readable by everyone.
TEST_F(FilesTest, TheSettingsFileIsReadableByThePlayerAlone) {
    const std::string path = dataDir() + "UserDefault.json";
    writeFile(path, "{\"user_secret\": \"old\"}\n");
    // The leftover temp file matters as much as the settings file: if flush reused it with its
    // wide permissions, the rename would carry them over to the final name.
    writeFile(path + ".tmp", "left over");
    fs::permissions(path, fs::perms::all);
    fs::permissions(path + ".tmp", fs::perms::all);
    UserDefault::destroyInstance();
    auto* settings = UserDefault::getInstance();
    settings->setStringForKey("user_secret", "s3cr3t");
    ASSERT_TRUE(settings->flush());
    // The mask keeps the nine permission bits, which must be exactly 0600: a read bit for group or
    // others fails as well as a missing owner bit.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_NE(readFile(path).find("s3cr3t"), std::string::npos);
}

TEST_F(FilesTest, ACorruptSettingsFileIsKeptAsideAndTheStoreStartsEmpty) {
    struct Case {
        std::string content;
        bool corrupt;
    };
    // Three contents count as corrupt: a cut-off object, valid JSON that is an array and not an
    // object, and bare zero bytes. The last row is a valid object whose user_id is a number:
    // asking for it as text gives the default, but the file is not set aside and "other" stays
    // readable.
    const Case cases[] = {{"{\"user_id\": \"ab", true},
                          {"[1,2,3]", true},
                          {std::string("\0\0\0", 3), true},
                          {"{\"user_id\": 7, \"other\": \"kept\"}", false}};
    for (const auto& c : cases) {
        UserDefault::destroyInstance();
        // A copy left by the previous row would make the exists() check below true for the valid
        // row too.
        fs::remove(dataDir() + "UserDefault.json.corrupt");
        writeFile(dataDir() + "UserDefault.json", c.content);
        auto* settings = UserDefault::getInstance();
        EXPECT_EQ(settings->getStringForKey("user_id", "empty"), "empty");
        EXPECT_EQ(fs::exists(dataDir() + "UserDefault.json.corrupt"), c.corrupt);
        if (c.corrupt) {
            EXPECT_EQ(readFile(dataDir() + "UserDefault.json.corrupt"), c.content);
        } else {
            EXPECT_EQ(settings->getStringForKey("other"), "kept");
        }
        // In every row the store must accept and save new values, whether or not the old file was
        // set aside.
        settings->setStringForKey("user_id", "fresh");
        EXPECT_TRUE(settings->flush());
        UserDefault::destroyInstance();
        EXPECT_EQ(UserDefault::getInstance()->getStringForKey("user_id"), "fresh");
    }
}

TEST_F(FilesTest, ASecondCorruptSettingsFileNeverOverwritesTheCopyOfTheFirst) {
    // None of the three texts is a JSON object, so each start sets one aside. With the earlier
    // copies still there, the names go on from .corrupt to .corrupt-2 and .corrupt-3.
    for (const char* content : {"first [", "second {", "third ]"}) {
        UserDefault::destroyInstance();
        writeFile(dataDir() + "UserDefault.json", content);
        EXPECT_EQ(UserDefault::getInstance()->getStringForKey("user_id", "empty"), "empty");
    }
    EXPECT_EQ(readFile(dataDir() + "UserDefault.json.corrupt"), "first [");
    EXPECT_EQ(readFile(dataDir() + "UserDefault.json.corrupt-2"), "second {");
    EXPECT_EQ(readFile(dataDir() + "UserDefault.json.corrupt-3"), "third ]");
    UserDefault::destroyInstance();
}

// A child process writes a large settings file and is killed while writing it; whatever moment
// the kill lands, the settings file is the old one or the new one, whole.
TEST_F(FilesTest, AWriterKilledMidFlushLeavesTheOldFileWhole) {
    auto* settings = UserDefault::getInstance();
    settings->setStringForKey("user_id", "old-value");
    ASSERT_TRUE(settings->flush());
    const std::string oldFile = readFile(dataDir() + "UserDefault.json");
    // Large enough for the kill to land inside the write, within what a start reads back.
    const std::string big(UserDefault::kMaxFileBytes - 4096, 'x');
    // Counts the attempts in which the kill came before the rename. A kill that lands too late
    // still passes the checks in the loop, so the final check on this counter makes sure the
    // interesting case was really met.
    int killedMidWrite = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The child starts with a copy of the parent's memory, including the live UserDefault
        // instance, so its changes reach the parent through the file alone.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto* s = UserDefault::getInstance();
            s->setStringForKey("user_id", "new-value");
            s->setStringForKey("payload", big);
            s->flush();
            // _exit skips the exit handlers and stdio flushing of the copied test process, and
            // keeps the child from running on into the rest of the test.
            _exit(0);
        }
        // Wait until the child is inside the write (its temp file is growing), then kill it.
        std::string temp = dataDir() + "UserDefault.json.tmp";
        // Bounds the wait, so a child that never starts writing cannot hang the test; after the
        // deadline it is killed like any other.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        struct stat st {};
        while (std::chrono::steady_clock::now() < deadline) {
            if (::stat(temp.c_str(), &st) == 0 && st.st_size > 0) break;
            int status = 0;
            // The child may finish before its temp file is seen. WNOHANG then reaps it here, and
            // -1 marks it as gone. The child > 0 test below must hold before kill(), since
            // kill(-1) would signal every process this one is allowed to reach.
            if (waitpid(child, &status, WNOHANG) == child) {
                child = -1;
                break;
            }
            sched_yield();
        }
        if (child > 0) {
            kill(child, SIGKILL);
            // Waits for the child's end, so the files can no longer change while they are
            // examined, and no zombie is left.
            waitpid(child, nullptr, 0);
        }
        // The temp file still there means the kill came before the rename: the old file must
        // be untouched. Otherwise the rename happened and the new file is whole.
        bool beforeRename = child > 0 && fs::exists(temp);
        killedMidWrite += beforeRename ? 1 : 0;
        // The raw bytes are taken before a new instance loads the file, because loading may move a
        // file it cannot parse.
        std::string now = readFile(dataDir() + "UserDefault.json");
        // The parent's instance still holds "old-value" in memory and would hide what is on disk.
        UserDefault::destroyInstance();
        std::string seen = UserDefault::getInstance()->getStringForKey("user_id");
        EXPECT_FALSE(fs::exists(dataDir() + "UserDefault.json.corrupt"));
        if (beforeRename) {
            EXPECT_EQ(now, oldFile) << "attempt " << attempt;
            EXPECT_EQ(seen, "old-value");
        } else {
            // Here the rename took place, so the new file must be complete: the id and the full
            // length of the payload are both checked.
            EXPECT_EQ(seen, "new-value");
            EXPECT_EQ(UserDefault::getInstance()->getStringForKey("payload").size(), big.size());
        }
        // A leftover temp file would satisfy the size check of the next attempt at once, and its
        // child would be killed before it had begun to write.
        fs::remove(temp);
        // Puts the settings back to the single old value, so that the next attempt can again be
        // compared with oldFile.
        settings = UserDefault::getInstance();
        settings->setStringForKey("user_id", "old-value");
        settings->deleteValueForKey("payload");
        ASSERT_TRUE(settings->flush());
    }
    EXPECT_GT(killedMidWrite, 0) << "the kill never landed during a write";
}

TEST_F(FilesTest, AFlushThatCannotWriteKeepsTheOldFileAndTheValues) {
    auto* settings = UserDefault::getInstance();
    settings->setStringForKey("user_id", "kept");
    ASSERT_TRUE(settings->flush());
    // A directory in the temp file's place makes the write fail.
    fs::create_directories(dataDir() + "UserDefault.json.tmp");
    settings->setStringForKey("user_id", "unsaved");
    EXPECT_FALSE(settings->flush());
    // A failed flush does not roll back memory: the instance keeps "unsaved" while the file keeps
    // "kept".
    EXPECT_EQ(settings->getStringForKey("user_id"), "unsaved");
    fs::remove(dataDir() + "UserDefault.json.tmp");
    // The unsaved value goes with the instance, and the new one shows what the file still holds.
    UserDefault::destroyInstance();
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("user_id"), "kept");
}

}  // namespace
