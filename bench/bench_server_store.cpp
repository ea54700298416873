// The SQLite store of the API server on its own, without HTTP: claims from many threads at
// once (each its own player and present, each with a claim id, as the game sends them), and
// the reads every call makes (the secret's hash) beside them. Shows what the one writer thread
// and its group commits carry, apart from the HTTP front's cost.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "server/SqliteApiStore.h"

namespace {

namespace fs = std::filesystem;

struct StoreFixture {
    fs::path dir;
    std::unique_ptr<server::SqliteApiStore> store;
    std::vector<server::ApiStore::NewUser> players;
    std::vector<std::int64_t> presents;

    StoreFixture() {
        std::string pattern = (fs::temp_directory_path() / "embervale-bench-store-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        store = std::make_unique<server::SqliteApiStore>((dir / "api.db").string());
        for (int i = 0; i < 2000; ++i) players.push_back(store->issueUser());
        for (int i = 0; i < 200; ++i)
            presents.push_back(store->addPresent({0, "Gift", "Gift", 1, 0}, ""));
    }
    ~StoreFixture() {
        store.reset();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
};

StoreFixture* fixture = nullptr;
std::atomic<std::int64_t> nextPair{0};
std::int64_t commitsBefore = 0;

// Each iteration: the caller's secret read, then a claim of a pair no one claimed before.
void BM_ClaimsFromManyThreads(benchmark::State& state) {
    if (state.thread_index() == 0) {
        fixture = new StoreFixture;
        commitsBefore = fixture->store->commits();
    }
    // The benchmark library holds every thread here until the first one made the fixture.
    for (auto _ : state) {
        const std::int64_t k = nextPair++;
        const auto& p = fixture->players[static_cast<std::size_t>(k) % fixture->players.size()];
        const std::int64_t present =
            fixture->presents[static_cast<std::size_t>(
                                  k / static_cast<std::int64_t>(fixture->players.size())) %
                              fixture->presents.size()];
        benchmark::DoNotOptimize(fixture->store->secretHash(p.id));
        std::string claimId(1, 'b');
        claimId += std::to_string(k);
        const auto claim = fixture->store->claimPresent(p.id, present, claimId);
        if (claim.outcome != server::ClaimOutcome::Granted) state.SkipWithError("claim refused");
    }
    if (state.thread_index() == 0) {
        const auto commits = static_cast<double>(fixture->store->commits() - commitsBefore);
        state.counters["commits"] = commits;
        state.counters["claims_per_commit"] = static_cast<double>(nextPair.load()) / commits;
        delete fixture;
        fixture = nullptr;
        nextPair = 0;
    }
}
BENCHMARK(BM_ClaimsFromManyThreads)->Threads(1)->Threads(16)->Threads(128)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
