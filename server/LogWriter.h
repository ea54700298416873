#pragma once
// The server's log: whole lines on one descriptor (standard error), each line one write. A line
// that cannot be written (a full disk) is kept and tried again before the next line, so a disk
// that fills up for a while loses nothing; what would not fit a small backlog is counted, and
// the count is written once the backlog is out.
#include <cstddef>
#include <mutex>
#include <string>

namespace server {

class LogWriter {
  public:
    /// Writes to `fd` (not closed here); every line starts with `prefix`.
    LogWriter(int fd, std::string prefix, std::size_t maxBacklogBytes = 64 * 1024);
    /// Writes one line (a line break is added); safe from any thread.
    void write(const std::string& line);
    /// Bytes of lines waiting to be written.
    std::size_t backlog() const;
    /// Text from a caller (paths, ids) made fit for one log line: malformed UTF-8, control
    /// characters (C0, DEL, C1) and line separators become "?", and past 1 KiB it is cut.
    static std::string printable(const std::string& text);

  private:
    /// Writes what the backlog holds, as far as the descriptor takes it.
    void flush();

    int fd_;
    std::string prefix_;
    std::size_t maxBacklog_;
    mutable std::mutex mutex_;
    std::string backlog_;
    std::size_t lost_ = 0;
};

}  // namespace server
