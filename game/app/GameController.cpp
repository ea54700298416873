// GameController's services other than the server calls (GameControllerOnline.cpp): finding the
// running screen, alerts through the registered alert box, view rectangles, the veil and arrow,
// the progression formulas under their screen-facing names, data seeding and the launchers.
#include "app/GameController.h"

#include <optional>

#include "app/GameSettings.h"
#include "app/RunTrace.h"
#include "app/ScreenInterfaces.h"
#include "bridge/TarnAdLauncher.h"
#include "bridge/TarnApp2AppLauncher.h"
#include "bridge/TarnGameCenterLauncher.h"
#include "bridge/TarnSocialLauncher.h"
#include "bridge/TarnTrackerLauncher.h"
#include "bridge/TarnUtilityLauncher.h"
#include "data/AppToApp.h"
#include "data/AppToAppManager.h"
#include "data/LanguageCode.h"
#include "data/MasterDataSeeder.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/Platform.h"
#include "engine/base/String.h"
#include "engine/io/FileUtils.h"
#include "engine/net/UrlEncoding.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/ui/Notice.h"
#include "rules/Progression.h"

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

namespace {
AlertPresenter*& alertPresenter() {
    static AlertPresenter* presenter = nullptr;
    return presenter;
}
}  // namespace

void GameController::setAlertPresenter(AlertPresenter* presenter) { alertPresenter() = presenter; }

eng::Node* GameController::getRunningScene() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    // The screen is the scene's top child; a notice drawn over it is not a screen.
    const auto& children = scene->getChildren();
    if (!eng::Notice::anyExists()) return children.empty() ? nullptr : children.back().get();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (!dynamic_cast<eng::Notice*>(it->get())) return it->get();
    }
    return nullptr;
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
    if (!alertPresenter()) {
        ENG_LOGE("showAlert: no alert box is registered; \"%s\" is not shown", message.c_str());
        return;
    }
    // The alert box logs what is missing when it cannot be made.
    alertPresenter()->presentAlert(okAction, cancelAction, parent, message, alertType, kTopZ);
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
// Progression formulas: the rules' own, under the names the screens call.

int GameController::times(int n) { return Progression::times(n); }
int64_t GameController::playerNextLevelExp(int level) {
    return Progression::playerNextLevelExp(level);
}
int64_t GameController::playerHitPoint(int level) { return Progression::playerHitPoint(level); }
int64_t GameController::armBaseAttack(int n) { return Progression::armBaseAttack(n); }
int64_t GameController::armBaseLevelUpGold(int n) { return Progression::armBaseLevelUpGold(n); }
int64_t GameController::armAtack(int level, int atackPoint) {
    return Progression::armAtack(level, atackPoint);
}
int64_t GameController::armNextLevelGold(int level, int defaultGold) {
    return Progression::armNextLevelGold(level, defaultGold);
}
int64_t GameController::armCompositeGold(int composite, int defaultGold) {
    return Progression::armCompositeGold(composite, defaultGold);
}
int64_t GameController::characterNextLevelGold(int level, int base) {
    return Progression::characterNextLevelGold(level, base);
}
int GameController::characterSkillNum(int level) { return Progression::characterSkillNum(level); }
int64_t GameController::treasureGold(int stageIndex) {
    return Progression::treasureGold(stageIndex);
}

// ---------------------------------------------------------------------------------------------
// Data and language.

void GameController::initData() { MasterDataSeeder::initData(); }

const char* GameController::getCurrentLanguageStr() { return currentLanguageStr(); }

std::string gameWebLink() {
    return GameSettings::getInstance().getWebPageUrl() +
           "/Embervale/?la=" + GameController::sharedInstance()->getCurrentLanguageStr();
}

std::string GameController::urlEncode(const std::string& text) {
    return eng::url::percentEncode(text);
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

void GameController::postScores(const std::vector<std::pair<std::string, int64_t>>& scores) {
    for (const auto& [board, score] : scores)
        RunTrace::instance().event("score", {{"board", board}, {"score", score}});
    TarnGameCenterLauncher::postScores(scores);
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
    GameSettings::getInstance();  // made here at the latest: the launcher reads the page from it
    if (isApplePlatform()) {
        TarnApp2AppLauncher::openAppStore(appId);
    } else {
        TarnAdLauncher::openURL(TarnApp2AppLauncher::storePageUrl(appId));
    }
}

bool GameController::isInsalled(const std::string& appName) {
    GameSettings::getInstance();  // the launcher reads the desktop's installed apps from it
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

eng::String* GameController::escapeConvert(const eng::String* text) {
    std::string out = text ? text->str() : std::string();
    static const std::string kRightQuote = "\xE2\x80\x99";
    for (size_t at = out.find('\''); at != std::string::npos;
         at = out.find('\'', at + kRightQuote.size())) {
        out.replace(at, 1, kRightQuote);
    }
    return eng::String::create(std::move(out));
}

std::string GameController::appIconPath(const std::string& appName) {
    // A file name of at most 255 bytes: the prefix and ".png" take 17.
    constexpr size_t kLongestName = 200;
    if (appName.empty() || appName.size() > kLongestName || appName == "." || appName == ".." ||
        appName.find('/') != std::string::npos || appName.find('\0') != std::string::npos)
        return {};
    return eng::FileUtils::getInstance()->getWritablePath() + "AppToAppIcon_" + appName + ".png";
}
