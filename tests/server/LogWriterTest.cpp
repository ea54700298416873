// The server's log on a disk that fills up: /dev/full stands for the full disk, and the same
// descriptor is pointed at a real file when there is room again.
#include "server/LogWriter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

class LogWriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "embervale-log-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fd_ = ::open("/dev/full", O_WRONLY);
        ASSERT_GE(fd_, 0);
    }
    void TearDown() override {
        if (fd_ >= 0) ::close(fd_);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    /// Room again: the log's descriptor now writes to a file; its path.
    fs::path makeRoom() {
        const fs::path file = dir_ / "server.log";
        const int real = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        EXPECT_GE(real, 0);
        EXPECT_GE(::dup2(real, fd_), 0);
        ::close(real);
        return file;
    }

    fs::path dir_;
    int fd_ = -1;
};

TEST_F(LogWriterTest, LinesWrittenWhileTheDiskIsFullComeOutOnceThereIsRoom) {
    server::LogWriter log(fd_, "s: ");
    log.write("first");
    log.write("second");
    EXPECT_EQ(log.backlog(), 2 * (3 + 6) + 1);
    const fs::path file = makeRoom();
    log.write("third");
    EXPECT_EQ(testsupport::readText(file), "s: first\ns: second\ns: third\n");
    EXPECT_EQ(log.backlog(), 0u);
}

TEST_F(LogWriterTest, WhatTheBacklogCannotHoldIsCountedAndTheCountWritten) {
    server::LogWriter log(fd_, "s: ", 64);
    // 17 bytes a line: three fit.
    for (int i = 0; i < 10; ++i) log.write("line " + std::to_string(i) + " of ten");
    EXPECT_LE(log.backlog(), 64u);
    const fs::path file = makeRoom();
    log.write("back");
    // Counted once: the next line comes alone.
    log.write("again");
    EXPECT_EQ(testsupport::readText(file),
              "s: line 0 of ten\ns: line 1 of ten\ns: line 2 of ten\n"
              "s: 7 log lines could not be written\ns: back\ns: again\n");
}

// A descriptor that takes part of a line (here a pipe with one page free) keeps the rest, so
// the next line does not run into it.
TEST_F(LogWriterTest, ALineWrittenInPartIsFinishedBeforeTheNext) {
    int pipeFds[2];
    ASSERT_EQ(::pipe2(pipeFds, O_NONBLOCK), 0);
    ASSERT_GT(::fcntl(pipeFds[1], F_SETPIPE_SZ, 4096), 0);
    const int pipeSize = ::fcntl(pipeFds[1], F_GETPIPE_SZ);
    server::LogWriter log(pipeFds[1], "");
    const std::string longLine(static_cast<std::size_t>(pipeSize) + 100, 'x');
    log.write(longLine);
    EXPECT_EQ(log.backlog(), 101u) << "the pipe took one page of the line";
    std::string read(static_cast<std::size_t>(pipeSize) * 2, '\0');
    const ssize_t first = ::read(pipeFds[0], read.data(), read.size());
    ASSERT_EQ(first, pipeSize);
    log.write("next");
    const ssize_t second = ::read(pipeFds[0], read.data() + first, read.size() - first);
    ASSERT_GT(second, 0);
    read.resize(static_cast<std::size_t>(first + second));
    EXPECT_EQ(read, longLine + "\nnext\n");
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

}  // namespace
