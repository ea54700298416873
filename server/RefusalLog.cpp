/*
 * Holds back floods of log lines by counting refusals per kind in windows of at least a second.
 * add() writes a line whole while its window has room and otherwise counts it; the count comes out
 * with the kind's next add() after the window ends, or through flush(). Both decide under the
 * mutex but write after releasing it, so a slow writer does not hold up threads that only count.
 */
#include "server/RefusalLog.h"

#include <utility>
#include <vector>

namespace server {

RefusalLog::RefusalLog(std::function<void(const std::string&)> write) : write_(std::move(write)) {}

void RefusalLog::add(int kind, const std::string& label, const std::string& line) {
    bool whole = false;
    std::string summary;
    {
        std::lock_guard lock(mutex_);
        Kind& k = kinds_[kind];
        k.label = label;
        const auto now = Clock::now();
        if (now - k.windowStart >= std::chrono::seconds(1)) {
            summary = takeSummary(k);
            k.windowStart = now;
            k.whole = 0;
        }
        // Twelve refusals in one window give 5 whole lines and a count of 7.
        if (k.whole < kWholePerSecond) {
            ++k.whole;
            whole = true;
        } else {
            ++k.suppressed;
        }
    }
    if (!summary.empty()) write_(summary);
    if (whole) write_(line);
}

void RefusalLog::flush(bool all) {
    std::vector<std::string> lines;
    {
        std::lock_guard lock(mutex_);
        const auto now = Clock::now();
        for (auto& [kind, k] : kinds_) {
            if (all || now - k.windowStart >= std::chrono::seconds(1))
                if (auto line = takeSummary(k); !line.empty()) lines.push_back(line);
        }
    }
    for (const auto& line : lines) write_(line);
}

std::string RefusalLog::takeSummary(Kind& k) {
    if (k.suppressed == 0) return {};
    std::string line = std::to_string(k.suppressed) + " more refusals in 1 s: " + k.label;
    k.suppressed = 0;
    return line;
}

}  // namespace server
