#include "app/GameController.h"

#include <cmath>
#include <optional>

#include "app/LanguageCode.h"
#include "app/RunTrace.h"
#include "bridge/TarnAdLauncher.h"
#include "bridge/TarnApp2AppLauncher.h"
#include "bridge/TarnGameCenterLauncher.h"
#include "bridge/TarnSocialLauncher.h"
#include "bridge/TarnTrackerLauncher.h"
#include "bridge/TarnUtilityLauncher.h"
#include "data/AppToApp.h"
#include "data/AppToAppManager.h"
#include "data/MasterDataSeeder.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/Platform.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "menu/TarnAlertView.h"

GameController* GameController::sharedInstance() {
    // Never released: the controller lives for the whole process.
    static GameController* instance = new GameController();
    return instance;
}

GameController::~GameController() = default;

namespace {
// Overlay, arrow and alerts sit above everything else of the screen they are added to.
constexpr int kTopZ = 999;
}  // namespace

eng::LayerColor* GameController::getBlackLayer() const { return blackLayer_.get(); }
void GameController::setBlackLayer(eng::LayerColor* layer) { blackLayer_ = layer; }
eng::Sprite* GameController::getArrow() const { return arrow_.get(); }
void GameController::setArrow(eng::Sprite* arrow) { arrow_ = arrow; }

// ---------------------------------------------------------------------------------------------
// Screens.

eng::Node* GameController::getRunningScene() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildrenCount() == 0) return nullptr;
    return scene->getChildren().back().get();
}

eng::Rect GameController::getViewRect(eng::Node* node) {
    eng::Vec2 p = node->convertToWorldSpace(eng::Vec2(0, 0));
    float sx = node->getScaleX();
    float sy = node->getScaleY();
    for (eng::Node* up = node->getParent(); up; up = up->getParent()) {
        sx *= up->getScaleX();
        sy *= up->getScaleY();
    }
    const eng::Size& size = node->getContentSize();
    // A mirrored node's local origin is its right (or top) edge on screen.
    if (sx < 0) {
        p.x += sx * size.width;
        sx = -sx;
    }
    if (sy < 0) {
        p.y += sy * size.height;
        sy = -sy;
    }
    return eng::Rect(p.x, p.y, sx * size.width, sy * size.height);
}

void GameController::showAlert(eng::FiniteTimeAction* okAction, eng::FiniteTimeAction* cancelAction,
                               eng::Layer* parent, const std::string& message, int alertType) {
    if (!parent) {
        ENG_LOGE("showAlert: no layer to show the alert \"%s\" on", message.c_str());
        return;
    }
    RunTrace::instance().event("alert", {{"message", message}, {"type", alertType}});
    TarnAlertView* alert =
        TarnAlertView::create(okAction, cancelAction, parent, message, alertType);
    if (!alert) return;  // the alert has logged what is missing
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    alert->setPosition(win.width / 2, win.height / 2);
    parent->addChild(alert, kTopZ);
    alert->show();
}

void GameController::showBlack(eng::Node* node) {
    removeBlack();
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::LayerColor* veil =
        eng::LayerColor::create(eng::Color4B(155, 155, 155, 100), win.width, win.height);
    veil->setPosition(0, 0);
    node->addChild(veil, kTopZ);
    setBlackLayer(veil);
}

void GameController::removeBlack() {
    if (!blackLayer_) return;
    blackLayer_->removeFromParent();
    setBlackLayer(nullptr);
}

void GameController::showArrow(eng::Node* node, float rotation, const eng::Vec2& position) {
    removeArrow();
    eng::Sprite* arrow = eng::Sprite::create("Icon_Arrow.png");
    if (!arrow) return;  // the sprite has logged the missing picture
    arrow->setScale(1.3f);
    arrow->setPosition(position);
    arrow->setRotation(rotation);
    node->addChild(arrow, kTopZ);
    setArrow(arrow);
}

void GameController::removeArrow() {
    if (!arrow_) return;
    arrow_->removeFromParent();
    setArrow(nullptr);
}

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
    const int64_t base =
        stageIndex == 0 ? armBaseLevelUpGold(1) : armBaseLevelUpGold(stageIndex * 5);
    const uint32_t k = eng::platform::arc4random() % 11u;
    // The factor goes through single precision twice (k, then the sum); the product is a
    // single-precision multiplication. Doing any of it in double changes some results by one.
    const float factor =
        static_cast<float>(static_cast<double>(static_cast<float>(k)) / 10.0 + 0.5);
    const float gold = static_cast<float>(base * 100) * factor;
    return static_cast<int64_t>(gold);
}

// ---------------------------------------------------------------------------------------------
// Data and language.

void GameController::initData() { MasterDataSeeder::initData(); }

const char* GameController::getCurrentLanguageStr() { return currentLanguageStr(); }

std::string GameController::urlEncode(const std::string& text) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Host launchers: thin forwards, so screens never depend on the host kits directly.

namespace {

bool isApplePlatform() {
    const eng::TargetPlatform target = eng::platform::targetPlatform();
    return target == eng::TargetPlatform::IPhone || target == eng::TargetPlatform::IPad;
}

// The package of the cross-promotion offer named `appName` (the last such row), or nothing.
std::optional<std::string> packageOfOffer(const std::string& appName) {
    AppToAppManager* manager = AppToAppManager::create();
    if (!manager) return std::nullopt;
    AppToApp* pattern = AppToApp::create();
    pattern->setName(appName);
    auto* row = dynamic_cast<eng::Dictionary*>(manager->selectWithEntity(pattern)->lastObject());
    AppToApp* offer = TarnBaseEntity::createFromRow<AppToApp>(row);
    if (!offer || !offer->getPacakgeName()) return std::nullopt;
    return offer->getPacakgeName()->str();
}

}  // namespace

// Shares, scores and banners leave no trace in the game itself, so the run trace records them
// for tests and bug reports.
void GameController::postTweet(const std::string& text, const std::string& url) {
    RunTrace::instance().event("share", {{"text", text}, {"url", url}, {"kind", 1}});
    TarnSocialLauncher::tweet(text, url, 1);
}

void GameController::postSNS(const std::string& text, const std::string& url) {
    RunTrace::instance().event("share", {{"text", text}, {"url", url}, {"kind", 0}});
    TarnSocialLauncher::postSNS(text, url, 0);
}

void GameController::postScore(int64_t score, const std::string& leaderboardId) {
    RunTrace::instance().event("score", {{"board", leaderboardId}, {"score", score}});
    TarnGameCenterLauncher::postScore(score, leaderboardId);
}

void GameController::showScore(const std::string& leaderboardId) {
    ENG_LOGD("showScore %s", leaderboardId.c_str());
    TarnGameCenterLauncher::showScore(leaderboardId);
}

void GameController::showAppC() { TarnAdLauncher::showInterstitial(1); }
void GameController::showGameFeat() { TarnAdLauncher::showInterstitial(1); }
void GameController::showAppliPromotion() { TarnAdLauncher::showInterstitial(1); }
void GameController::showBead() { TarnAdLauncher::showExitAd(); }

void GameController::showAst(float height, int hide) {
    RunTrace::instance().event("banner", {{"height", height}, {"hide", hide}});
    TarnAdLauncher::showAstForiPhoneAtHeight(height, height, hide);
}

void GameController::openUrl(const std::string& url) { TarnAdLauncher::openURL(url); }

void GameController::openAppStore(const std::string& appId) {
    if (isApplePlatform()) {
        TarnApp2AppLauncher::openAppStore(appId);
    } else {
        TarnAdLauncher::openURL(TarnApp2AppLauncher::storePageUrl(appId));
    }
}

bool GameController::isInsalled(const std::string& appName) {
    const auto package = packageOfOffer(appName);
    return package && TarnApp2AppLauncher::isInstalled(*package);
}

std::string GameController::getAppVersion() { return TarnUtilityLauncher::getAppVersion(); }

void GameController::trackEvent(const std::string& a, const std::string& b, const std::string& c) {
    TarnTrackerLauncher::trackLog("Event", a, b, c);
}

void GameController::trackPageView(const std::string& name) {
    TarnTrackerLauncher::trackLog("ContentView", name, "", "");
}
