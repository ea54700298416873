#include "app/GameController.h"

#include <cmath>

#include "app/LanguageCode.h"
#include "engine/base/Log.h"
#include "engine/base/Platform.h"

GameController* GameController::sharedInstance() {
    // Never released: the controller lives for the whole process.
    static GameController* instance = new GameController();
    return instance;
}

GameController::~GameController() = default;

// ---------------------------------------------------------------------------------------------
// Progression formulas. Every operation is written out step by step in the order the results
// depend on: reordering a multiplication or dividing before multiplying changes the integers
// the screens show.

int GameController::times(int n) { return (n + 4) / 5; }

int64_t GameController::playerNextLevelExp(int level) {
    const int m = level + 1;
    double exp = std::pow(static_cast<double>(m), 1.4);
    exp = exp * 30.0;
    exp = exp * static_cast<double>(times(m));
    return static_cast<int64_t>(exp);
}

int64_t GameController::playerHitPoint(int level) {
    return static_cast<int64_t>(std::pow(static_cast<double>(level + 1), 1.2) * 30.0);
}

int64_t GameController::armBaseAttack(int n) {
    return static_cast<int64_t>(std::pow(static_cast<double>(n), 1.4) * 3.0);
}

int64_t GameController::armBaseLevelUpGold(int n) {
    return static_cast<int64_t>(std::pow(static_cast<double>(n), 1.4) * 10.0);
}

int64_t GameController::armAtack(int level, int atackPoint) {
    // Multiply first, then divide: the attack point is a factor in tenths.
    return armBaseAttack(level + 1) * static_cast<int64_t>(atackPoint) / 10;
}

int64_t GameController::armNextLevelGold(int level, int defaultGold) {
    return armBaseLevelUpGold(level + 1) * static_cast<int64_t>(defaultGold) / 10;
}

int64_t GameController::armCompositeGold(int /*composite*/, int /*defaultGold*/) { return 30000; }

int64_t GameController::characterNextLevelGold(int level, int base) {
    const int m = level + 1;
    double gold = static_cast<double>(base) * std::pow(static_cast<double>(m), 1.618);
    gold = gold * static_cast<double>(m);
    gold = gold * static_cast<double>(times(m));
    return static_cast<int64_t>(gold);
}

int GameController::characterSkillNum(int level) { return level + 1; }

int64_t GameController::treasureGold(int stageIndex) {
    // The first stage would pay nothing with armBaseLevelUpGold(0).
    const int64_t base = stageIndex == 0 ? armBaseLevelUpGold(1) : armBaseLevelUpGold(stageIndex * 5);
    const uint32_t k = eng::platform::arc4random() % 11u;
    // The factor goes through single precision twice (k, then the sum); the product is a
    // single-precision multiplication. Doing any of it in double changes some results by one.
    const float factor = static_cast<float>(static_cast<double>(static_cast<float>(k)) / 10.0 + 0.5);
    const float gold = static_cast<float>(base * 100) * factor;
    return static_cast<int64_t>(gold);
}

// ---------------------------------------------------------------------------------------------
// Data and language.

void GameController::initData() {
    // Seam: the master data seeder is not on this branch yet; the splash still runs.
    ENG_LOGW("initData: the master data seeder is not built yet; the database is not seeded");
}

const char* GameController::getCurrentLanguageStr() { return currentLanguageStr(); }

// ---------------------------------------------------------------------------------------------
// Host launchers. Seam: the launchers of the host bridge are not on this branch yet, so every
// wrapper only notes what it would forward.

namespace {
void launcherMissing(const char* what) {
    ENG_LOGD("%s: the host launchers are not built yet; nothing is sent", what);
}
}  // namespace

void GameController::postTweet(const std::string&, const std::string&) { launcherMissing("postTweet"); }
void GameController::postSNS(const std::string&, const std::string&) { launcherMissing("postSNS"); }
void GameController::postScore(int64_t, const std::string&) { launcherMissing("postScore"); }
void GameController::showScore(const std::string& leaderboardId) {
    ENG_LOGD("showScore %s", leaderboardId.c_str());
    launcherMissing("showScore");
}
void GameController::showAppC() { launcherMissing("showAppC"); }
void GameController::showGameFeat() { launcherMissing("showGameFeat"); }
void GameController::showAppliPromotion() { launcherMissing("showAppliPromotion"); }
void GameController::showBead() { launcherMissing("showBead"); }
void GameController::showAst(float, int) { launcherMissing("showAst"); }
void GameController::openUrl(const std::string&) { launcherMissing("openUrl"); }
void GameController::openAppStore(const std::string&) { launcherMissing("openAppStore"); }
bool GameController::isInsalled(const std::string&) {
    launcherMissing("isInsalled");
    return false;
}
std::string GameController::getAppVersion() {
    launcherMissing("getAppVersion");
    return {};
}
void GameController::trackEvent(const std::string&, const std::string&, const std::string&) {
    launcherMissing("trackEvent");
}
void GameController::trackPageView(const std::string&) { launcherMissing("trackPageView"); }
