#pragma once
// A small deterministic random source (splitmix64) seeded from names, so every picture is
// the same on every run and machine.
#include <cstdint>
#include <string_view>

namespace assetgen {

class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    explicit Rng(std::string_view name) : s_(hash(name)) {}

    static uint64_t hash(std::string_view s) {
        uint64_t h = 1469598103934665603ull;
        for (char c : s) h = (h ^ uint8_t(c)) * 1099511628211ull;
        return h;
    }
    uint64_t next() {
        uint64_t z = (s_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    /// Uniform integer in [lo, hi].
    int range(int lo, int hi) { return lo + int(next() % uint64_t(hi - lo + 1)); }
    /// Uniform double in [0, 1).
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    bool chance(int percent) { return range(0, 99) < percent; }

private:
    uint64_t s_;
};

}  // namespace assetgen
