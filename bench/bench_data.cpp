// The cost of the game database: the first-start seeding, one parameter read and write, one
// weapon row read and saved (with and without a trace), a stage start, the program's own start
// to the hub on a fresh directory and on one that was used before, and, for comparison, the
// same seeded rows inserted over a single connection in a single transaction; and the server's
// offer list of N presents taken in, new (/1) and all of them known already (/0). The benchmarks
// of a start close the connection first, as a new process has none, so opening and checking
// the file are counted.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/GameController.h"
#include "app/GameSettings.h"
#include "app/RunTrace.h"
#include "battle/MainScene.h"
#include "data/ArmDataManager.h"
#include "data/ArmMasterManager.h"
#include "data/CharacterDataManager.h"
#include "data/CharacterMasterManager.h"
#include "data/EnemyDataManager.h"
#include "data/GameModel.h"
#include "data/ItemDataManager.h"
#include "data/ItemMasterManager.h"
#include "data/MasterDataSeeder.h"
#include "data/PlayerParameterManager.h"
#include "data/SystemParameterManager.h"
#include "data/TarnBaseManager.h"
#include "data/TarnDatabase.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Platform.h"
#include "engine/base/String.h"
#include "engine/io/FileUtils.h"
#include "engine/net/HttpResponse.h"
#include "engine/scene/Director.h"
#include "menu/MenuScene.h"

namespace fs = std::filesystem;

namespace {

fs::path freshDirectory(const char* name) {
    TarnDatabase::closeAll();  // a new directory is a new program's: no connection yet
    fs::path dir = fs::temp_directory_path() / "embervale-bench-data" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    eng::FileUtils::getInstance()->setWritablePath(dir.string());
    return dir;
}

void useShippedAssets() {
    eng::setLogLevel(eng::LogLevel::Warning);
    // The hub asks the API server for its offers. A benchmark reaches no address at all: a
    // scheme the HTTP client refuses fails each request at once, before any connection, so a
    // server that happens to listen on this machine changes no figure.
    GameSettings::getInstance().setApiRootUrl("offline://embervale-bench/");
    auto* files = eng::FileUtils::getInstance();
    files->setAssetRoot(EMBERVALE_ASSET_DIR);
    files->setSearchPaths({"HD"});
}

void BM_FirstStartSeeding(benchmark::State& state) {
    useShippedAssets();
    for (auto _ : state) {
        state.PauseTiming();
        TarnDatabase::closeAll();
        freshDirectory("seed");
        state.ResumeTiming();
        MasterDataSeeder::seedTables();
        eng::AutoreleasePool::current().drain();
    }
}
BENCHMARK(BM_FirstStartSeeding)->Unit(benchmark::kMillisecond);

void BM_ParameterGetSetPair(benchmark::State& state) {
    useShippedAssets();
    freshDirectory("param");
    MasterDataSeeder::seedTables();
    const int64_t start = GameModel::getPPValue("Gold");
    int64_t pairs = 0;
    for (auto _ : state) {
        int64_t gold = GameModel::getPPValue("Gold");
        GameModel::setPPValue("Gold", gold + 1);
        eng::AutoreleasePool::current().drain();
        ++pairs;
    }
    // Every write reached the file: a new connection reads them all.
    TarnDatabase::closeAll();
    if (GameModel::getPPValue("Gold") != start + pairs) state.SkipWithError("writes were lost");
}
BENCHMARK(BM_ParameterGetSetPair)->Unit(benchmark::kMicrosecond);

// One weapon credited as the result screen does it: its row read, its stock raised and the row
// saved; without a trace (argument 0) and with one kept in memory (1), whose "row" event names
// the changed columns.
void BM_WeaponRowSave(benchmark::State& state) {
    useShippedAssets();
    freshDirectory("row");
    MasterDataSeeder::seedTables();
    RunTrace& trace = RunTrace::instance();
    trace.setKeepInMemory(state.range(0) != 0);
    for (auto _ : state) {
        ArmData* row = GameModel::getArmData(1);
        row->setStock(row->getStock() + 1);
        GameModel::setArmData(row);
        trace.clearEvents();
        eng::AutoreleasePool::current().drain();
    }
    trace.setKeepInMemory(false);
}
BENCHMARK(BM_WeaponRowSave)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// No scene left running, and nothing of it left in the pool.
void endScenes() {
    eng::Director::getInstance()->reset();
    eng::AutoreleasePool::current().drain();
}

// The program's start as the desktop runs it, up to the first frame of the hub: the delegate's
// launch, the splash, the data (seeding on a fresh directory, the check of an existing one),
// the media and the hub itself. Argument 1: a fresh directory each time; 0: the same one.
void BM_StartToHub(benchmark::State& state) {
    useShippedAssets();
    const bool fresh = state.range(0) == 1;
    static AppDelegate app;
    registerMenuHub();
    eng::platform::setFixedClock(1700000000);
    freshDirectory(fresh ? "start-fresh" : "start-used");
    auto* director = eng::Director::getInstance();
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        endScenes();
        TarnDatabase::closeAll();
        AppDelegate::forgetDataInitialisedForTests();
        if (fresh) freshDirectory("start-fresh");
        state.ResumeTiming();
        app.applicationDidFinishLaunching();
        for (frames = 0; frames < 600 && !runningMenuScene(); ++frames)
            director->mainLoop(1.0f / 60);
    }
    if (!runningMenuScene()) state.SkipWithError("the hub never came");
    state.counters["frames"] = frames;
    director->reset();
}
BENCHMARK(BM_StartToHub)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A stage start: the battle scene of stage 0 built and entered as the hub starts a new run
// (its rows, parameters and table checks included) and its first frame, the connection open.
void BM_StageStart(benchmark::State& state) {
    useShippedAssets();
    freshDirectory("stage");
    GameController::sharedInstance()->initData();
    auto* director = eng::Director::getInstance();
    double database = 0;
    for (auto _ : state) {
        state.PauseTiming();
        endScenes();
        state.ResumeTiming();
        const double before = TarnDatabase::statementSeconds();
        director->runWithScene(MainScene::scene(0, false, true));
        director->mainLoop(1.0f / 60);
        database += TarnDatabase::statementSeconds() - before;
    }
    if (!runningMainScene()) state.SkipWithError("the battle scene did not start");
    // Of the whole start, the time spent in database statements.
    state.counters["db_ms"] =
        benchmark::Counter(database * 1000, benchmark::Counter::kAvgIterations);
    director->reset();
}
BENCHMARK(BM_StageStart)->Unit(benchmark::kMillisecond);

// The tables the seeding fills, with the rows it stores (read once from a seeded file).
struct SeededTable {
    std::string name;
    std::string columns;  // definitions after "id"
    std::vector<std::string> keys;
    std::vector<std::vector<std::string>> rows;
};

template <class Manager>
SeededTable readSeeded() {
    auto* manager = Manager::create();
    SeededTable table{manager->getTableName(), manager->getColumnDefinitions(), {}, {}};
    for (const auto& item : *manager->selectAll()) {
        auto* row = static_cast<eng::Dictionary*>(item.get());
        if (table.keys.empty()) table.keys = row->allKeys();
        std::vector<std::string> values;
        for (const auto& key : table.keys) values.push_back(row->stringForKey(key)->str());
        table.rows.push_back(std::move(values));
    }
    return table;
}

std::vector<SeededTable> seededTables() {
    freshDirectory("reference");
    MasterDataSeeder::seedTables();
    std::vector<SeededTable> tables = {
        readSeeded<PlayerParameterManager>(), readSeeded<SystemParameterManager>(),
        readSeeded<EnemyDataManager>(),       readSeeded<ArmMasterManager>(),
        readSeeded<ArmDataManager>(),         readSeeded<ItemMasterManager>(),
        readSeeded<ItemDataManager>(),        readSeeded<CharacterMasterManager>(),
        readSeeded<CharacterDataManager>(),
    };
    eng::AutoreleasePool::current().drain();
    return tables;
}

void BM_SameRowsOneConnectionOneTransaction(benchmark::State& state) {
    useShippedAssets();
    const std::vector<SeededTable> tables = seededTables();
    size_t rowCount = 0;
    for (const auto& t : tables) rowCount += t.rows.size();
    for (auto _ : state) {
        state.PauseTiming();
        fs::path dir = freshDirectory("transaction");
        state.ResumeTiming();
        sqlite3* db = nullptr;
        sqlite3_open((dir / "new.db").c_str(), &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const auto& t : tables) {
            std::string create = "create table " + t.name +
                                 " ( id integer primary key autoincrement, " + t.columns + " )";
            sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
            std::string columns, marks;
            for (const auto& key : t.keys) {
                columns += (columns.empty() ? "" : ", ") + key;
                marks += marks.empty() ? "?" : ", ?";
            }
            std::string insert = "insert into " + t.name + " (" + columns + ") values (" + marks + ")";
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(db, insert.c_str(), -1, &statement, nullptr);
            for (const auto& row : t.rows) {
                for (size_t i = 0; i < row.size(); ++i) {
                    sqlite3_bind_text(statement, static_cast<int>(i) + 1, row[i].c_str(), -1,
                                      SQLITE_TRANSIENT);
                }
                sqlite3_step(statement);
                sqlite3_reset(statement);
            }
            sqlite3_finalize(statement);
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            state.SkipWithError("commit failed");
        }
        sqlite3_close(db);
    }
    state.counters["rows"] = static_cast<double>(rowCount);
}
BENCHMARK(BM_SameRowsOneConnectionOneTransaction)->Unit(benchmark::kMillisecond);

}  // namespace

// The offer list's answer with `count` presents, as the server sends it.
eng::HttpResponse* offerList(int count) {
    std::string body = R"({"content":{"app2apps":[],"presents":[)";
    for (int i = 1; i <= count; ++i) {
        if (i > 1) body += ',';
        body += R"({"present_id":)" + std::to_string(i) + R"(,"present_name":"Gift )" +
                std::to_string(i) + R"(","present_num":1,"present_type":0})";
    }
    body += "]}}";
    eng::HttpResponse* response = eng::HttpResponse::create(nullptr);
    response->setSucceed(true);
    response->setResponseCode(200);
    response->setResponseData(std::vector<char>(body.begin(), body.end()));
    return response;
}

void BM_OfferList(benchmark::State& state) {
    useShippedAssets();
    constexpr int kPresents = 2000;
    const bool fresh = state.range(0) == 1;
    freshDirectory("offers");
    MasterDataSeeder::seedTables();
    eng::RefPtr<eng::HttpResponse> response(offerList(kPresents));
    GameController* controller = GameController::sharedInstance();
    if (!fresh) controller->responseAppToApp(nullptr, response.get());
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            freshDirectory("offers");
            MasterDataSeeder::seedTables();
            state.ResumeTiming();
        }
        controller->responseAppToApp(nullptr, response.get());
        eng::AutoreleasePool::current().drain();
    }
}
BENCHMARK(BM_OfferList)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
