// Files the game reads whole are read only when they are regular files of a sane size: a FIFO
// with no writer must not block the start, a device must not be read for ever, and a settings
// file far larger than the game ever writes is kept aside unparsed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "support/HeadlessFixture.h"
#include "support/TestFiles.h"

namespace {
using namespace eng;
namespace fs = std::filesystem;

// Checks the size and type limits twice: first on FileUtils::readFileAtMost itself, then through
// UserDefault, the settings store. The files are real ones in the fixture's data directory, and
// the log goes to test.log beside them, so a test can check what was reported as well as what was
// returned. UserDefault is a singleton holding its values in memory, so a test that wants to see
// the file's content destroys the instance and lets the next getInstance() start from disk.
class BoundedReadsTest : public testsupport::HeadlessFixture {
  protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        eng::setLogFile(dataDir() + "test.log");
    }
    // The log is detached from the data directory and the settings singleton is dropped before the
    // base class tears down, so neither carries over into the next test.
    void TearDown() override {
        eng::setLogFile("");
        UserDefault::destroyInstance();
        HeadlessFixture::TearDown();
    }
    std::string logText() const { return testsupport::readText(dataDir() + "test.log"); }
};

TEST_F(BoundedReadsTest, OnlyARegularFileWithinTheLimitIsRead) {
    const std::string dir = dataDir();
    constexpr size_t kLimit = 1000;
    testsupport::writeText(dir + "small", "abc\n");
    testsupport::writeText(dir + "empty", "");
    // "exact" and "over" sit on both sides of the limit: 1000 bytes must still be read, 1001 must
    // not.
    testsupport::writeText(dir + "exact", std::string(kLimit, 'x'));
    testsupport::writeText(dir + "over", std::string(kLimit + 1, 'x'));
    fs::create_directories(dir + "folder");
    ASSERT_EQ(::mkfifo((dir + "fifo").c_str(), 0600), 0);  // no writer: an open read would block
    // A row with error 0 must be read and have the given size. In the other rows errno and the
    // text in why must both match, and size is not looked at.
    const struct {
        std::string path;
        int error;  // 0: read
        const char* why;
        size_t size;
    } cases[] = {
        {dir + "small", 0, "", 4},
        {dir + "empty", 0, "", 0},
        {dir + "exact", 0, "", kLimit},
        {dir + "over", EFBIG, "is larger than 1000 bytes", 0},
        {dir + "missing", ENOENT, "cannot be opened: No such file or directory", 0},
        {dir + "folder", EISDIR, "is a directory", 0},
        {dir + "fifo", EINVAL, "is not a regular file (a pipe or a device)", 0},
        {"/dev/zero", EINVAL, "is not a regular file (a pipe or a device)", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string why;
        // Cleared so that an errno left by the set-up or by the previous row cannot pass for the
        // result of this call.
        errno = 0;
        auto bytes = FileUtils::readFileAtMost(c.path, kLimit, &why);
        if (c.error == 0) {
            // An ASSERT, because the next line dereferences bytes.
            ASSERT_TRUE(bytes) << why;
            EXPECT_EQ(bytes->size(), c.size);
            continue;
        }
        EXPECT_FALSE(bytes);
        EXPECT_EQ(errno, c.error);
        EXPECT_EQ(why, c.why);
    }
}

// A valid settings file of 200 MB cost seconds and a gigabyte at every start.
TEST_F(BoundedReadsTest, ASettingsFileOverTheLimitIsKeptAsideUnparsed) {
    const std::string path = dataDir() + UserDefault::kFileName;
    // Builds a valid JSON object of exactly the asked size by filling "pad" with spaces. Head and
    // tail take 28 + 2 characters, so 1048576 bytes need 1048546 spaces. A size below 30 would
    // wrap the unsigned subtraction. As the text is valid at every size used here, the size alone
    // decides whether it is accepted.
    auto settingsOf = [](size_t bytes) {
        const std::string head = "{\"user_id\": \"kept\", \"pad\": \"";
        const std::string tail = "\"}";
        return head + std::string(bytes - head.size() - tail.size(), ' ') + tail;
    };
    const struct {
        const char* name;
        size_t bytes;
        bool tooBig;
    } cases[] = {
        {"at the limit", UserDefault::kMaxFileBytes, false},
        {"one byte over", UserDefault::kMaxFileBytes + 1, true},
        {"many megabytes", 8 * UserDefault::kMaxFileBytes, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Dropping the previous row's instance makes getInstance() below start from this row's
        // file, and removing the old copy makes the later exists() check speak for this row alone.
        UserDefault::destroyInstance();
        fs::remove(path + ".too-big");
        const std::string text = settingsOf(c.bytes);
        testsupport::writeText(path, text);
        auto* settings = UserDefault::getInstance();
        // The oversized text holds "kept" as well, so getting the default shows that its content
        // was not taken over.
        EXPECT_EQ(settings->getStringForKey("user_id", "default"), c.tooBig ? "default" : "kept");
        EXPECT_EQ(fs::exists(path + ".too-big"), c.tooBig);
        if (!c.tooBig) continue;
        EXPECT_EQ(fs::file_size(path + ".too-big"), c.bytes) << "kept whole";
        EXPECT_FALSE(fs::exists(path));
        // After the big file was moved away the store must still work: a new value is flushed to
        // the normal path and read back by a new instance.
        settings->setStringForKey("user_id", "fresh");
        EXPECT_TRUE(settings->flush());
        UserDefault::destroyInstance();
        EXPECT_EQ(UserDefault::getInstance()->getStringForKey("user_id"), "fresh");
    }
    // Looked up once after the loop, since the rows share one log file.
    EXPECT_NE(logText().find("is larger than 1048576 bytes; kept as"), std::string::npos)
        << logText();
}

// What a start would refuse to read is never written: the file keeps its last good settings.
TEST_F(BoundedReadsTest, SettingsTooLargeToReadBackAreNotWritten) {
    const std::string path = dataDir() + UserDefault::kFileName;
    auto* settings = UserDefault::getInstance();
    settings->setStringForKey("user_id", "saved");
    ASSERT_TRUE(settings->flush());
    const std::string saved = testsupport::readText(path);
    // The value alone has as many characters as the whole file may have, so with its key and
    // quotes the text is sure to exceed the limit.
    settings->setStringForKey("payload", std::string(UserDefault::kMaxFileBytes, 'x'));
    EXPECT_FALSE(settings->flush());
    EXPECT_EQ(testsupport::readText(path), saved);
    EXPECT_EQ(settings->getStringForKey("payload").size(), UserDefault::kMaxFileBytes)
        << "kept in memory";
    // Without the payload the text fits again, so the same instance can flush: the refusal before
    // was not final.
    settings->deleteValueForKey("payload");
    EXPECT_TRUE(settings->flush());
    UserDefault::destroyInstance();
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("user_id"), "saved");
}

}  // namespace
