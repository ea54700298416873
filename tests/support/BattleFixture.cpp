/*
 * Puts the run trace and the audio trace around each battle test and reads the results back from
 * memory. SetUp() builds on the headless fixture and TearDown() undoes its own part before the
 * base class resets the rest. Tests start a scene, let frames run, and then query the recorded
 * events by name.
 */
#include "support/BattleFixture.h"

#include "app/GameController.h"
#include "app/RunTrace.h"
#include "app/AudioTrace.h"
#include "battle/MainScene.h"
#include "battle/MapTexture.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "menu/TarnAlertView.h"

namespace testsupport {

void BattleFixture::SetUp() {
    HeadlessFixture::SetUp();
    RunTrace& trace = RunTrace::instance();
    trace.setKeepInMemory(true);
    trace.clearEvents();
    // Events are stamped with the Director's total time, so their times follow the frames run and
    // not the wall clock.
    trace.setClock([] { return eng::Director::getInstance()->getTotalTime(); });
    installAudioTrace();
    GameController::sharedInstance()->initData();
}

void BattleFixture::TearDown() {
    auto* audio = eng::AudioEngine::getInstance();
    audio->stopBackgroundMusic();
    uninstallAudioTrace();
    RunTrace::instance().setKeepInMemory(false);
    // The trace is a singleton that outlives the test, so its events and clock are dropped here.
    RunTrace::instance().clearEvents();
    RunTrace::instance().setClock(nullptr);
    HeadlessFixture::TearDown();
}

MainScene* BattleFixture::startBattle(int stageNum, bool isBoss, bool newRun) {
    eng::Scene* scene = MainScene::scene(stageNum, isBoss, newRun);
    auto* director = eng::Director::getInstance();
    // A second battle in one test replaces the running scene; only the first needs runWithScene().
    if (director->getRunningScene()) {
        director->replaceScene(scene);
    } else {
        director->runWithScene(scene);
    }
    // The scene change takes effect in a frame; battle() is asked only after it.
    frames(1);
    return battle();
}

MainScene* BattleFixture::battle() const { return runningMainScene(); }

void BattleFixture::clearField() {
    // Needs a running battle: battle() is used here without a null check.
    MapTexture* map = battle()->getmapTex();
    map->getenemyNode()->removeAllChildren();
    map->getenemyAtackNode()->removeAllChildren();
    map->gettreasureNode()->removeAllChildren();
}

std::vector<nlohmann::json> BattleFixture::eventsNamed(const std::string& name) const {
    std::vector<nlohmann::json> found;
    for (const auto& event : RunTrace::instance().events()) {
        if (event.value("ev", "") == name) found.push_back(event);
    }
    return found;
}

double BattleFixture::firstEventTime(const std::string& name) const {
    auto found = eventsNamed(name);
    // Gives -1 both when no such event exists and when the first one has no "t".
    return found.empty() ? -1.0 : found.front().value("t", -1.0);
}

bool BattleFixture::pressAlertOk() {
    MainScene* scene = battle();
    if (!scene) return false;
    const auto& children = scene->getChildren();
    // Walks the children from the end, so of two visible alerts the later in the list is pressed.
    // Hidden alerts are passed over.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (auto* alert = dynamic_cast<TarnAlertView*>(it->get()); alert && alert->isVisible()) {
            alert->pressOkBtn();
            frames(2);
            return true;
        }
    }
    return false;
}

std::vector<std::string> BattleFixture::alertMessages() const {
    std::vector<std::string> messages;
    for (const auto& event : eventsNamed("alert")) messages.push_back(event.value("message", ""));
    return messages;
}

}  // namespace testsupport
