// The desktop link opener: which links pass, and how the opener is started (no shell).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "desktop/host/ChildProcess.h"
#include "desktop/host/UrlOpener.h"
#include "support/HeadlessFixture.h"

using embervale::desktop::ChildProcess;
using embervale::desktop::UrlOpener;

namespace {

TEST(UrlOpener, OnlyWebMailAndStoreLinksAreAllowed) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"http://embervale.example/", true},
        {"https://embervale.example/Embervale/?la=ja", true},
        {"HTTPS://EMBERVALE.EXAMPLE", true},
        {"https://user@embervale.example:8443/a#b", true},
        {"mailto:support@embervale.example?subject=Embervale%201.0", true},
        {"market://details?id=net.kestrel.embervale", true},
        {"https://embervale.example/\xe6\x97\xa5\xe6\x9c\xac", true},  // UTF-8 path bytes
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:text/html,<script>x</script>", false},
        {"ftp://embervale.example/", false},
        {"itms-apps://itunes.apple.com/app/id1", false},
        {"smb://host/share", false},
        {"-http://embervale.example", false},
        {"--help", false},
        {"-", false},
        {"/usr/bin/xterm", false},
        {"embervale.example", false},
        {"", false},
        {":", false},
        {"http:", false},
        {"http:/x", false},
        {"https://", false},
        {"https://:80/", false},
        {"https:///path", false},
        {"mailto:", false},
        {"https://a.example/ b", false},
        {"https://a.example/\nb", false},
        {"https://a.example/\tb", false},
        {"https://a.example/\x7f", false},
        {" https://a.example/", false},
        {"1http://a.example/", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UrlOpener::isAllowed(c.url), c.allowed) << '"' << c.url << '"';
}

// Puts a small recording script in place of the real opener, so that the tests can read back
// exactly what a started program received.
class UrlOpenerSpawnTest : public testsupport::HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        recorder_ = dataDir() + "opener.sh";
        output_ = dataDir() + "opener.out";
        // Quoting "$@" keeps every argument whole, so a link split in two would show up as two
        // lines. The second command lists the descriptors of the shell itself, through
        // /proc/$$/fd.
        std::ofstream script(recorder_);
        // Records each argument on its own line and the descriptors the opener was given.
        script << "#!/bin/sh\n"
               << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << output_ << "'\n"
               << "ls /proc/$$/fd > '" << output_ << ".fd'\n";
        // The script must be complete on disk before it is started, and Linux refuses to execute a
        // file that is still open for writing.
        script.close();
        ::chmod(recorder_.c_str(), 0755);
        UrlOpener::setProgram(recorder_);
    }
    void TearDown() override {
        // The program setting is static and outlives the fixture, so the recorder must not stay in
        // place for later tests.
        UrlOpener::setProgram("");
        HeadlessFixture::TearDown();
    }
    // Gives an empty string when the file does not exist, so a missing output shows up as a failed
    // comparison.
    static std::string read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string recorder_;
    std::string output_;
};

TEST_F(UrlOpenerSpawnTest, TheLinkReachesTheOpenerAsOneUntouchedArgument) {
    // A shell would act on the semicolon, the pipe, the backticks and $(id), and would run touch
    // to create a file named pwned. ${IFS} stands for a blank there, as a literal blank would make
    // the link refused before anything started.
    const std::string url = "https://embervale.example/?a=1;touch${IFS}pwned&b=$(id)|`id`'\"";
    // A descriptor the game holds open (without close-on-exec), as a database would be.
    const int held = ::open(recorder_.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    // A fixed high number is easy to look for in the listing, and dup2 leaves close-on-exec off on
    // the copy, so the descriptor would be inherited unless the opener's start closes it.
    ASSERT_EQ(::dup2(held, 200), 200);
    const pid_t pid = UrlOpener::open(url);
    ::close(200);
    ::close(held);
    ASSERT_GT(pid, 0);
    // The opener runs alongside the test, so its output files may be read only after it has ended.
    EXPECT_EQ(ChildProcess::waitFor(pid), 0);
    EXPECT_EQ(read(output_), url + "\n");
    // The file is looked for both in the data directory and in the working directory, where a
    // relative touch would put it.
    EXPECT_FALSE(std::ifstream(dataDir() + "pwned").good());
    EXPECT_FALSE(std::ifstream("pwned").good());
    // The game's own descriptors do not reach the opener.
    std::istringstream fds(read(output_ + ".fd"));
    std::vector<std::string> open;
    for (std::string fd; fds >> fd;) open.push_back(fd);
    // Finding descriptor 0 proves that the listing was written; with an empty listing the check
    // for 200 would pass without meaning anything.
    EXPECT_NE(std::find(open.begin(), open.end(), "0"), open.end());
    EXPECT_EQ(std::find(open.begin(), open.end(), "200"), open.end()) << read(output_ + ".fd");
}

TEST_F(UrlOpenerSpawnTest, RefusedLinksStartNothing) {
    for (const char* url : {"file:///etc/passwd", "-e", "javascript:void(0)"}) {
        EXPECT_EQ(UrlOpener::open(url), -1) << url;
    }
    // The recorder creates its output file even when it gets no arguments, so a started opener
    // would leave a trace here.
    EXPECT_FALSE(std::ifstream(output_).good());
}

TEST_F(UrlOpenerSpawnTest, AMissingOpenerIsReportedNotFatal) {
    UrlOpener::setProgram("embervale-no-such-opener");
    // The link itself is allowed, so the -1 comes from the missing program and not from the link
    // check.
    EXPECT_EQ(UrlOpener::open("https://embervale.example/"), -1);
    std::string error;
    // UrlOpener::open gives only -1, so the reason is checked on spawn directly, which fills in
    // the error text.
    EXPECT_EQ(ChildProcess::spawn({"embervale-no-such-opener"}, {}, error), -1);
    EXPECT_NE(error.find("not found"), std::string::npos) << error;
}

}  // namespace
