/*
 * Sorts frame times into bins by their logarithm and finds percentiles by walking the bins from
 * the shortest up, so no frame is stored on its own. The counting step fills the counts and
 * per-bin maxima that the quantile scan reads, and the summary line joins both with the
 * slowest-frame record. Network waits are summed apart.
 */
#include "desktop/app/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace embervale::desktop {
namespace {

/// A duration in the unit that keeps it readable: "850 us", "4.1 ms", "1.25 s".
std::string duration(double seconds) {
    char text[32];
    if (seconds < 1e-3) {
        snprintf(text, sizeof text, "%.0f us", seconds * 1e6);
    } else if (seconds < 1.0) {
        snprintf(text, sizeof text, "%.1f ms", seconds * 1e3);
    } else {
        snprintf(text, sizeof text, "%.2f s", seconds);
    }
    return text;
}

}  // namespace

void FrameStats::count(double wallSeconds) {
    // NaN, infinity and negative times become 0, which keeps the cast to a bin defined; the frame
    // still counts.
    const double s = std::isfinite(wallSeconds) ? std::max(wallSeconds, 0.0) : 0.0;
    int bin = 0;
    if (s > kShortest) {
        const double position = std::log2(s / kShortest) * kBinsPerOctave;
        // A 1 ms frame is 10,000 times kShortest: log2 is about 13.29, times 64 is 850.4, so bin
        // 850. Capping before the cast keeps huge times inside the array.
        bin = static_cast<int>(std::min(position, static_cast<double>(kBins - 1)));
    }
    const auto at = static_cast<size_t>(bin);
    // A run without end could pass four billion frames in one bin; it then stays full.
    if (counts_[at] != UINT32_MAX) ++counts_[at];
    longest_[at] = std::max(longest_[at], static_cast<float>(s));
    ++frames_;
}

double FrameStats::quantile(double q) const {
    if (frames_ == 0) return 0;
    // Ranks start at 0: with 101 frames, q = 0.99 gives rank 99, found where the running total
    // first reaches 100.
    const auto rank = static_cast<uint64_t>(
        std::llround(std::clamp(q, 0.0, 1.0) * static_cast<double>(frames_ - 1)));
    uint64_t seen = 0;
    for (size_t bin = 0; bin < counts_.size(); ++bin) {
        seen += counts_[bin];
        if (seen > rank) return longest_[bin];
    }
    // Reached only when full bins have stopped counting and the total falls short of the rank.
    return slowest_;
}

void FrameStats::addNetworkWait(double wallSeconds) {
    ++networkWaits_;
    networkWaitSeconds_ += wallSeconds;
}

std::string FrameStats::line(double gameSeconds, double wallSeconds) const {
    char text[320];
    int n = snprintf(text, sizeof text, "%ld frames, %.2f s of game time in %.3f s", frames(),
                     gameSeconds, wallSeconds);
    std::string out(text, static_cast<size_t>(std::max(n, 0)));
    if (wallSeconds > 0) {
        snprintf(text, sizeof text, " (%.0fx real time)", gameSeconds / wallSeconds);
        out += text;
    }
    // Without frames slowest_ is still -1, so the text ends here.
    if (frames_ == 0) return out;
    out += "; frame p50 " + duration(quantile(0.5)) + ", p99 " + duration(quantile(0.99)) +
           ", slowest " + duration(slowest_);
    snprintf(text, sizeof text, " at %.2f s", slowestAt_);
    out += text;
    if (!slowestWhere_.empty()) out += " in " + slowestWhere_;
    if (networkWaits_ > 0) {
        snprintf(text, sizeof text, "; %ld network waits, ", networkWaits_);
        out += text + duration(networkWaitSeconds_);
    }
    return out;
}

}  // namespace embervale::desktop
