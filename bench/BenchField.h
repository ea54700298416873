#pragma once
// The battle field the benchmarks measure on: a freshly seeded database of its own in the temp
// folder, the real assets, scripted random, and stage `stage`'s field run for `seconds`.
#include <filesystem>
#include <string>

#include "app/GameController.h"
#include "app/GameSettings.h"
#include "battle/MainScene.h"
#include "engine/base/Log.h"
#include "engine/base/Platform.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Director.h"

/// The running battle scene, or null when it did not start.
inline MainScene* startBenchField(const std::string& name, int stage, double seconds) {
    namespace fs = std::filesystem;
    eng::setLogLevel(eng::LogLevel::Warning);
    // No benchmark reaches a network address: the HTTP client refuses this scheme at once.
    GameSettings::getInstance().setApiRootUrl("offline://embervale-bench/");
    fs::path dir = fs::temp_directory_path() / "embervale-bench-data" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto* files = eng::FileUtils::getInstance();
    files->setWritablePath(dir.string() + "/");
    files->setAssetRoot(EMBERVALE_ASSET_DIR);
    files->setSearchPaths({"HD"});
    eng::platform::setSeededRandom(7);
    GameController::sharedInstance()->initData();
    auto* director = eng::Director::getInstance();
    director->reset();
    director->runWithScene(MainScene::scene(stage, false, true));
    for (double t = 0; t < seconds; t += 1.0 / 60) director->mainLoop(1.0f / 60);
    return runningMainScene();
}
