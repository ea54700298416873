/*
 * Summarises a run's frame times as one line of text, working each quantile out from the recorded
 * times when it is asked for.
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

double FrameStats::quantile(double q) const {
    if (frames_.empty()) return 0;
    std::vector<float> sorted(frames_);
    // Nearest rank: with 101 frames, 0.99 gives index 99 of 0 to 100. The clamp keeps the index in
    // range for a q outside 0 to 1.
    const auto rank = static_cast<size_t>(
        std::lround(std::clamp(q, 0.0, 1.0) * static_cast<double>(sorted.size() - 1)));
    // Puts just the value of this rank in its sorted place, which costs less than a full sort; it
    // reorders the vector, hence the copy.
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(rank),
                     sorted.end());
    return sorted[rank];
}

std::string FrameStats::line(double gameSeconds, double wallSeconds) const {
    char text[320];
    int n = snprintf(text, sizeof text, "%ld frames, %.2f s of game time in %.3f s", frames(),
                     gameSeconds, wallSeconds);
    // A failed snprintf returns a negative number, which would otherwise become a huge length.
    std::string out(text, static_cast<size_t>(std::max(n, 0)));
    if (wallSeconds > 0) {
        snprintf(text, sizeof text, " (%.0fx real time)", gameSeconds / wallSeconds);
        out += text;
    }
    // Stops here because slowest_ is still -1 without frames.
    if (frames_.empty()) return out;
    out += "; frame p50 " + duration(quantile(0.5)) + ", p99 " + duration(quantile(0.99)) +
           ", slowest " + duration(slowest_);
    snprintf(text, sizeof text, " at %.2f s", slowestAt_);
    out += text;
    if (!slowestWhere_.empty()) out += " in " + slowestWhere_;
    return out;
}

}  // namespace embervale::desktop
