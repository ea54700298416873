/*
 * Holds the engine's replaceable surroundings in one process-wide PlatformState, which the setters
 * change and the getters read. arc4random draws from the installed random function, or from
 * systemEntropy when there is none; time likewise returns the fixed clock or the system's.
 * systemEntropy bypasses that state and reads a block of kernel random words kept per thread, so
 * it needs no lock. The shared state has no lock either, so a setter must not run while another
 * thread uses it.
 */
#include "engine/base/Platform.h"

#if defined(__linux__)
#include <sched.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <memory>
#include <random>
#include <thread>

namespace eng::platform {
namespace {

// The kernel's random bytes, fetched a block at a time: the standard library's random_device
// runs the CPU's RDSEED for every draw, which waits for the hardware's entropy to refill and
// made a frame that drew a field's monsters take 40 ms.
class KernelRandom {
  public:
    uint32_t next() {
        if (next_ == kWords) refill();
        return words_[next_++];
    }

  private:
    static constexpr size_t kWords = 64;
    // Replaces all the words before next_ goes back to 0. A block the kernel filled only in part
    // is drawn again in full from the standard library's source.
    void refill() {
#if defined(__linux__)
        size_t done = 0;
        auto* bytes = reinterpret_cast<unsigned char*>(words_);
        // getrandom may return fewer bytes than asked. The block is 64 words of 4 bytes, 256 in
        // all: if a call returns 100, done becomes 100 and the next call asks for the other 156.
        while (done < sizeof words_) {
            const ssize_t got = getrandom(bytes + done, sizeof words_ - done, 0);
            if (got > 0) {
                done += static_cast<size_t>(got);
            } else if (got != 0 && errno == EINTR) {
                continue;
            } else {
                break;  // no getrandom (an old kernel): the standard library's source fills in
            }
        }
        if (done == sizeof words_) {
            next_ = 0;
            return;
        }
#endif
        static thread_local std::random_device device;
        for (auto& word : words_) word = device();
        next_ = 0;
    }
    uint32_t words_[kWords] = {};
    // Starting at kWords marks the block as used up, so the first next() refills it and the
    // initial zeros are never handed out.
    size_t next_ = kWords;
};


struct PlatformState {
    std::function<uint32_t()> random;
    bool fixedClock = false;
    time_t clock = 0;
    LanguageType language = LanguageType::English;
    TargetPlatform target = TargetPlatform::Desktop;
    std::string version = "1.0.0";
};

PlatformState& state() {
    static PlatformState s;
    return s;
}

}  // namespace

uint32_t systemEntropy() {
    static thread_local KernelRandom source;
    return source.next();
}

uint32_t arc4random() {
    auto& s = state();
    return s.random ? s.random() : systemEntropy();
}

time_t time() {
    auto& s = state();
    return s.fixedClock ? s.clock : ::time(nullptr);
}

void setRandomSource(std::function<uint32_t()> source) { state().random = std::move(source); }

void setScriptedRandom(std::vector<uint32_t> values) {
    if (values.empty()) {
        setRandomSource({});
        return;
    }
    // Shared pointers let copies of the std::function go on with one sequence instead of each
    // restarting it. The values {7, 9} give 7, 9, 7 and so on.
    auto index = std::make_shared<size_t>(0);
    auto list = std::make_shared<std::vector<uint32_t>>(std::move(values));
    setRandomSource([index, list]() {
        uint32_t v = (*list)[*index];
        *index = (*index + 1) % list->size();
        return v;
    });
}

void setSeededRandom(uint64_t seed) {
    // The engine takes its seed modulo 2^32, so seeds that differ only in higher bits give the
    // same sequence.
    auto engine = std::make_shared<std::mt19937>(static_cast<std::mt19937::result_type>(seed));
    setRandomSource([engine]() { return static_cast<uint32_t>((*engine)()); });
}

void setFixedClock(time_t t) {
    auto& s = state();
    s.fixedClock = t >= 0;
    s.clock = t;
}

// Shows in time() only while the clock is fixed; setFixedClock overwrites whatever was added
// before it.
void advanceClock(time_t seconds) { state().clock += seconds; }
bool clockIsFixed() { return state().fixedClock; }

LanguageType currentLanguage() { return state().language; }
void setCurrentLanguage(LanguageType language) { state().language = language; }

TargetPlatform targetPlatform() { return state().target; }
void setTargetPlatform(TargetPlatform platform) { state().target = platform; }

const std::string& appVersion() { return state().version; }
void setAppVersion(const std::string& version) { state().version = version; }

void lowerThisThreadBelowFrames() {
#if defined(__linux__)
    // Linux sets a thread's nice value by its thread id.
    constexpr int kBackgroundNice = 10;
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kBackgroundNice);
#endif
}

unsigned coresForThisProcess() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    // hardware_concurrency may return 0 when the number is unknown.
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace eng::platform
