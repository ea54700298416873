#pragma once
// The frame statistics a headless run ends with: how many frames, how much faster than real
// time, the median and 99th-percentile frame, and the slowest frame with when and where it was.
#include <string>
#include <vector>

namespace embervale::desktop {

class FrameStats {
  public:
    /// One frame that took `wallSeconds` to run. `where` is asked only when the frame is the
    /// slowest so far, so naming the scene costs nothing on ordinary frames.
    template <typename Where>
    void add(double wallSeconds, double gameTime, Where&& where) {
        frames_.push_back(static_cast<float>(wallSeconds));
        if (wallSeconds > slowest_) {
            slowest_ = wallSeconds;
            slowestAt_ = gameTime;
            slowestWhere_ = where();
        }
    }

    long frames() const { return static_cast<long>(frames_.size()); }
    /// The q-quantile (0 to 1) of the frame times in seconds; 0 without frames.
    double quantile(double q) const;
    double slowest() const { return slowest_; }
    double slowestAt() const { return slowestAt_; }
    const std::string& slowestWhere() const { return slowestWhere_; }

    /// "36000 frames, 600.00 s of game time in 1.45 s (413x real time); frame p50 31 us, p99
    /// 160 us, slowest 4.1 ms at 12.35 s in MainScene stage 1".
    std::string line(double gameSeconds, double wallSeconds) const;

  private:
    std::vector<float> frames_;
    double slowest_ = -1;
    double slowestAt_ = 0;
    std::string slowestWhere_;
};

}  // namespace embervale::desktop
