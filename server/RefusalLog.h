#pragma once
// Refusals come as fast as anyone can send them, without a key: the first few of each kind in a
// second are written whole and the rest of that second as one count, so a flood costs a few
// lines a second instead of one line per request.
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace server {

class RefusalLog {
  public:
    /// Lines written whole per kind and second; the rest are counted.
    static constexpr int kWholePerSecond = 5;

    explicit RefusalLog(std::function<void(const std::string&)> write);
    /// One refusal of `kind` (its `label`, e.g. "401 The API key is wrong.", names it in the
    /// count); `line` is written whole while the kind's second has room.
    void add(int kind, const std::string& label, const std::string& line);
    /// Writes the counts of the kinds whose second is over (all of them with `all`).
    void flush(bool all);

  private:
    using Clock = std::chrono::steady_clock;
    struct Kind {
        std::string label;
        Clock::time_point windowStart{};
        int whole = 0;
        std::size_t suppressed = 0;
    };
    static std::string takeSummary(Kind& k);

    std::function<void(const std::string&)> write_;
    std::mutex mutex_;
    std::map<int, Kind> kinds_;
};

}  // namespace server
