#include "engine/base/Platform.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <memory>
#include <random>

namespace eng::platform {
namespace {

uint32_t systemRandom() {
    static std::random_device device;
    return device();
}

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

uint32_t arc4random() {
    auto& s = state();
    return s.random ? s.random() : systemRandom();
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
    auto index = std::make_shared<size_t>(0);
    auto list = std::make_shared<std::vector<uint32_t>>(std::move(values));
    setRandomSource([index, list]() {
        uint32_t v = (*list)[*index];
        *index = (*index + 1) % list->size();
        return v;
    });
}

void setSeededRandom(uint64_t seed) {
    auto engine = std::make_shared<std::mt19937>(static_cast<std::mt19937::result_type>(seed));
    setRandomSource([engine]() { return static_cast<uint32_t>((*engine)()); });
}

void setFixedClock(time_t t) {
    auto& s = state();
    s.fixedClock = t >= 0;
    s.clock = t;
}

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

}  // namespace eng::platform
