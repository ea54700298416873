/*
 * Writes prefixed log lines to a descriptor and holds in memory, up to a limit, what could not be
 * written yet. Each write() first retries the backlog, then queues its line and flushes again, so
 * lines leave in order. Lines that do not fit are counted, and the count is reported once the
 * backlog has drained.
 */
#include "server/LogWriter.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

#include "engine/base/Utf8.h"

namespace server {

LogWriter::LogWriter(int fd, std::string prefix, std::size_t maxBacklogBytes)
    : fd_(fd), prefix_(std::move(prefix)), maxBacklog_(maxBacklogBytes) {}

void LogWriter::write(const std::string& line) {
    std::lock_guard lock(mutex_);
    flush();  // older lines first
    if (backlog_.empty() && lost_ > 0) {
        backlog_ = prefix_ + std::to_string(lost_) + " log lines could not be written\n";
        lost_ = 0;
    }
    const std::size_t size = prefix_.size() + line.size() + 1;
    // An empty backlog takes a line of any size, so one longer than maxBacklog_ still gets its
    // chance.
    if (backlog_.size() + size > maxBacklog_ && !backlog_.empty()) {
        ++lost_;
        return;
    }
    backlog_.reserve(backlog_.size() + size);
    backlog_ += prefix_;
    backlog_ += line;
    backlog_ += '\n';
    flush();
}

std::size_t LogWriter::backlog() const {
    std::lock_guard lock(mutex_);
    return backlog_.size();
}

void LogWriter::flush() {
    std::size_t done = 0;
    while (done < backlog_.size()) {
        const ssize_t n = ::write(fd_, backlog_.data() + done, backlog_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // On an error such as EAGAIN the rest stays queued for the next write().
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // A line written in part keeps its rest, so the next line does not run into it.
    backlog_.erase(0, done);
    if (backlog_.empty() && backlog_.capacity() > 4096) std::string().swap(backlog_);
}

std::string LogWriter::printable(const std::string& text) {
    constexpr std::size_t kMaxBytes = 1024;
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        // Tested before appending, so the result can pass 1024 bytes by part of one character and
        // the dots.
        if (out.size() >= kMaxBytes) {
            out += "...";
            break;
        }
        const std::size_t start = i;
        char32_t cp = 0;
        if (!eng::utf8::decodeNext(text, i, cp) || cp < 0x20 || cp == 0x7F ||
            (cp >= 0x80 && cp < 0xA0) || cp == 0x2028 || cp == 0x2029) {
            out.push_back('?');
        } else {
            out.append(text, start, i - start);
        }
    }
    return out;
}

}  // namespace server
