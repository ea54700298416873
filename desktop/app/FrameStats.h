#pragma once
// The frame statistics a headless run ends with: how many frames, how much faster than real
// time, the median and 99th-percentile frame, and the slowest frame with when and where it was.
// The memory is fixed whatever the length of the run (a run without end included): frame times
// go into a histogram of log-spaced bins, each ~1.1 % wide, that also keeps its longest frame.
#include <array>
#include <cstdint>
#include <string>

namespace embervale::desktop {

class FrameStats {
  public:
    /// One frame that took `wallSeconds` to run. `where` is asked only when the frame is the
    /// slowest so far, so naming the scene costs nothing on ordinary frames.
    template <typename Where>
    void add(double wallSeconds, double gameTime, Where&& where) {
        count(wallSeconds);
        if (wallSeconds > slowest_) {
            slowest_ = wallSeconds;
            slowestAt_ = gameTime;
            slowestWhere_ = where();
        }
    }

    long frames() const { return frames_; }
    /// The q-quantile (0 to 1) of the frame times in seconds; 0 without frames. It is the
    /// longest frame of the bin that holds the quantile's rank: never below the exact value and
    /// at most one bin width (~1.1 %) above it; exact when that bin saw one distinct time.
    double quantile(double q) const;
    double slowest() const { return slowest_; }
    double slowestAt() const { return slowestAt_; }
    const std::string& slowestWhere() const { return slowestWhere_; }

    /// Time spent between frames waiting for network answers (not counted in any frame).
    void addNetworkWait(double wallSeconds);

    /// "36000 frames, 600.00 s of game time in 1.45 s (413x real time); frame p50 31 us, p99
    /// 160 us, slowest 4.1 ms at 12.35 s in MainScene stage 1", and when the run waited for
    /// the network, "; 3 network waits, 2.4 ms".
    std::string line(double gameSeconds, double wallSeconds) const;

    /// Bins per doubling of the frame time, and the range they cover (shorter or longer
    /// frames fall into the first or last bin).
    static constexpr int kBinsPerOctave = 64;
    static constexpr double kShortest = 1e-7;
    static constexpr int kOctaves = 37;  // up to ~13,700 s
    static constexpr int kBins = kBinsPerOctave * kOctaves;

  private:
    void count(double wallSeconds);

    std::array<uint32_t, kBins> counts_{};
    std::array<float, kBins> longest_{};
    long frames_ = 0;
    double slowest_ = -1;
    double slowestAt_ = 0;
    std::string slowestWhere_;
    long networkWaits_ = 0;
    double networkWaitSeconds_ = 0;
};

}  // namespace embervale::desktop
