#include "app/GameController.h"

#include <cmath>
#include <optional>
#include <random>

#include "app/GameSettings.h"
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
#include "engine/ui/Notice.h"
#include "menu/TarnAlertView.h"
// Server requests.
#include "app/LocalizedString.h"
#include "data/GameModel.h"
#include "data/Present.h"
#include "data/PresentManager.h"
#include "engine/base/String.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpResponse.h"
#include "engine/net/UrlEncoding.h"
#include "engine/render/Image.h"
#include "menu/MenuScene.h"
#include "online/InputLayer.h"
#include "online/SettingTeasureLayer.h"
#include "online/TarnJSON.h"
#include "online/TarnNetworking.h"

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
    if (!scene) return nullptr;
    // The screen is the scene's top child; a notice drawn over it is not a screen.
    const auto& children = scene->getChildren();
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

// ---------------------------------------------------------------------------------------------
// Server requests.

namespace {

using Handler = void (GameController::*)(eng::HttpClient*, eng::HttpResponse*);

void post(const char* path, eng::Dictionary* params, Handler handler) {
    GameController* controller = GameController::sharedInstance();
    TarnNetworking::create()->request(path, kHttpRequestTypePost, params, controller, handler);
}

// A claim's id ("claim_id"), kept in the settings store from the first press until an answer
// arrives. A press after a lost answer sends the same id again, and the server answers the grant
// it made then (paying nothing more) instead of refusing the claim as already received.
std::string claimIdKey(const std::string& claim) { return "claim_id." + claim; }

std::string claimIdFor(const std::string& claim) {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    std::string id = store->getStringForKey(claimIdKey(claim));
    if (id.size() == 32) return id;
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // The system's entropy, not the game's random source: drawing from that would change
    // what a seeded run plays.
    std::random_device entropy;
    std::uniform_int_distribution<int> pick(0, sizeof kAlphabet - 2);
    id.clear();
    for (int i = 0; i < 32; ++i) id += kAlphabet[pick(entropy)];
    store->setStringForKey(claimIdKey(claim), id);
    if (!store->flush()) ENG_LOGW("the claim id could not be saved; it is kept in memory");
    return id;
}

// The answer to a claim arrived and could be read (a grant or a refusal): its id is done with.
// With no answer, a server fault (5xx, e.g. a balancer whose server went away after the commit)
// or an answer that cannot be read, the id is kept for the next press.
void settleClaim(const std::string& claim, const eng::HttpResponse* response) {
    const long code = response ? response->getResponseCode() : 0;
    if (code < 200 || code >= 500) return;
    if (code < 300 && !TarnJSON::createWithResponse(response)->getJSON("content")) return;
    eng::UserDefault* store = eng::UserDefault::getInstance();
    store->deleteValueForKey(claimIdKey(claim));
    if (!store->flush()) ENG_LOGW("the finished claim id could not be removed from the settings");
}

void postClaim(const char* path, eng::Dictionary* params, const std::string& claim,
               Handler handler) {
    if (!params) params = eng::Dictionary::create();
    params->setString(claimIdFor(claim), "claim_id");
    GameController* controller = GameController::sharedInstance();
    TarnNetworking::create()->request(
        path, kHttpRequestTypePost, params, controller,
        [controller, claim, handler](eng::HttpClient* client, eng::HttpResponse* response) {
            settleClaim(claim, response);
            (controller->*handler)(client, response);
        });
}

eng::Dictionary* oneParameter(const char* key, const char* value) {
    eng::Dictionary* params = eng::Dictionary::create();
    params->setString(value ? value : "", key);
    return params;
}

// Whether the API server could not be reached at all on the last call (no HTTP answer). The hub
// makes two calls on every entry, so an absent server is warned about once, not on each visit,
// until it answers again.
bool serverUnreachable = false;

// False (and the "%s error : %s" line) when the transfer or the HTTP status failed.
bool succeeded(const char* handler, const eng::HttpResponse* response) {
    const bool answered = response && response->getResponseCode() > 0;
    if (answered && serverUnreachable) {
        serverUnreachable = false;
        ENG_LOGI("the API server at %s answers again",
                 GameSettings::getInstance().getApiRootUrl().c_str());
    }
    if (response && response->isSucceed()) return true;
    const char* why = response ? response->getErrorBuffer().c_str() : "no response";
    if (!answered && serverUnreachable) {
        ENG_LOGD("%s error : %s", handler, why);
    } else {
        ENG_LOGW("%s error : %s", handler, why);
        if (!answered)
            ENG_LOGI(
                "no API server answers at %s; the game plays on offline (start one with "
                "scripts/api-server.sh, or point the game at one with --api-url)",
                GameSettings::getInstance().getApiRootUrl().c_str());
    }
    if (!answered) serverUnreachable = true;
    return false;
}

// The body's "content" object, or null (logged) when the body is not JSON or has none.
TarnJSON* contentOf(const char* handler, const eng::HttpResponse* response) {
    TarnJSON* body = TarnJSON::createWithResponse(response);
    TarnJSON* content = body ? body->getJSON("content") : nullptr;
    if (!content || !content->node().isObject()) {
        ENG_LOGW("%s: the answer holds no \"content\" object; nothing is changed", handler);
        return nullptr;
    }
    return content;
}

// Keeps the id (and the secret handed out with it) the server names in an answer. Once the
// player holds a secret, another id is taken only together with its own secret: an id without
// the secret that goes with it would lock the player out of every later call.
void storeUserId(const TarnJSON* content) {
    const std::string userId = content->getString("user_id")->str();
    if (userId.empty()) return;
    eng::UserDefault* store = eng::UserDefault::getInstance();
    const std::string secret = content->getString("user_secret")->str();
    const std::string storedId = store->getStringForKey(TarnNetworking::kUserIdKey);
    const bool hasSecret = !store->getStringForKey(TarnNetworking::kUserSecretKey).empty();
    if (userId != storedId && hasSecret && secret.empty()) {
        ENG_LOGW("the server named the player \"%s\" without its secret; keeping \"%s\"",
                 userId.c_str(), storedId.c_str());
        return;
    }
    store->setStringForKey(TarnNetworking::kUserIdKey, userId);
    if (!secret.empty()) store->setStringForKey(TarnNetworking::kUserSecretKey, secret);
    if (!store->flush()) ENG_LOGE("the player's id could not be saved; it is kept in memory");
}

// The server's refusal text in the device's language ("" when the body has none).
std::string errorMessage(const TarnJSON* body) {
    if (!body) return {};
    const std::string ja = body->getString("error_message_ja")->str();
    const std::string other = body->getString("error_message")->str();
    return isJapaneseLanguage() ? ja : other;
}

// The treasure screen, when it is what the hub shows; answers for a screen that has gone are
// dropped with a log line.
SettingTeasureLayer* treasureScreen(const char* handler) {
    MenuScene* hub = runningMenuScene();
    auto* screen = hub ? dynamic_cast<SettingTeasureLayer*>(hub->getModalLayer()) : nullptr;
    if (!screen) ENG_LOGI("%s: the treasure screen has gone; the answer is dropped", handler);
    return screen;
}

// Inserts the row `fill` describes, keyed by what `setKey` sets, unless one with that key exists:
// an offer or a present the server lists again is left as it is (its flag may be cleared).
template <class Manager, class Entity, class SetKey, class Fill>
void insertOnce(SetKey setKey, Fill fill) {
    Manager* manager = Manager::create();
    if (!manager) return;
    Entity* pattern = Entity::create();
    setKey(pattern);
    if (manager->selectWithEntity(pattern)->count() != 0) return;
    Entity* row = Entity::create();
    setKey(row);
    fill(row);
    manager->store(row);  // nothing reads the new row back
}

void insertOffer(const TarnJSON* app) {
    const std::string name = app->getString("app_name")->str();
    if (name.empty()) {
        ENG_LOGW("responseAppToApp: an app without \"app_name\" is skipped");
        return;
    }
    insertOnce<AppToAppManager, AppToApp>(
        [&](AppToApp* row) { row->setName(name); },
        [&](AppToApp* row) {
            row->setJaName(app->getString("app_name_ja")->str());
            row->setPacakgeName(app->getString("packageName")->str());
            row->setAppId(app->getString("app_id")->str());
            row->setPresentNum(app->getInt("presentNum"));
            row->setGettableFlag(1);
        });
}

void insertPresent(const TarnJSON* present) {
    if (!present->node().member("present_id").isNumber()) {
        ENG_LOGW("responseAppToApp: a present without a numeric \"present_id\" is skipped");
        return;
    }
    const std::string presentId = std::to_string(present->getInt("present_id"));
    eng::String* name =
        GameController::sharedInstance()->escapeConvert(present->getString("present_name"));
    ENG_LOGD("%s", name->getCString());
    insertOnce<PresentManager, Present>(
        [&](Present* row) { row->setPresentId(presentId); },
        [&](Present* row) {
            row->setPresentStr(name);
            row->setPresentStrJa(present->getString("present_name_ja")->str());
            row->setPresentGettableFlag(1);
            row->setPresentNum(present->getInt("present_num"));
            row->setPresentType(present->getInt("present_type"));
        });
}

}  // namespace

void GameController::requestAppToApp() {
    ENG_LOGD("requestAppToApp");
    post("masterdata/app2app/Android", nullptr, &GameController::responseAppToApp);
}

void GameController::requestPushPresentCheck() {
    post("users/present/check", nullptr, &GameController::responsePushPresentCheck);
}

void GameController::requestPushPresentGet() {
    postClaim("users/present/get", nullptr, "push_present",
              &GameController::responsePushPresentGet);
}

void GameController::requestPresentResult(const char* presentId) {
    postClaim("users/get/treasure_present", oneParameter("present_id", presentId),
              std::string("present.") + (presentId ? presentId : ""),
              &GameController::responsePresentResult);
}

void GameController::requestSendIdResult(const char* typedId) {
    postClaim("users/invitation/input/user_id", oneParameter("to_user_id", typedId), "invitation",
              &GameController::responseSendIdResult);
}

void GameController::requestImage(const std::string& url, const std::string& savePath,
                                  eng::Ref* target, eng::HttpRequest::Callback callback) {
    ENG_LOGD("%s %s", url.c_str(), "requestImage");
    // A plain download of the server's picture: no API key, and no form body (a GET would
    // not send it, and it would carry the player's secret to a third-party host).
    eng::HttpRequest* request = eng::HttpRequest::create();
    request->setUrl(url);
    request->setRequestType(eng::HttpRequest::Type::Get);
    request->setTag(savePath);
    request->setResponseCallback(target, std::move(callback));
    eng::HttpClient::getInstance()->send(request);
}

void GameController::responseAppToApp(eng::HttpClient*, eng::HttpResponse* response) {
    if (!succeeded("responseAppToApp", response)) return;
    TarnJSON* content = contentOf("responseAppToApp", response);
    if (!content) return;
    storeUserId(content);
    eng::FileUtils* files = eng::FileUtils::getInstance();
    if (TarnJSON* apps = content->getJSON("app2apps"); apps && apps->node().isArray()) {
        for (int i = 0; i < apps->getSize(); ++i) {
            TarnJSON* app = apps->getJSONAtIndex(i);
            if (!app->node().isObject()) continue;
            insertOffer(app);
            const std::string name = app->getString("app_name")->str();
            const std::string path = appIconPath(name);
            if (path.empty()) {
                if (!name.empty())
                    ENG_LOGW(
                        "responseAppToApp: the app name \"%s\" cannot name an icon file; "
                        "its button shows the fallback picture",
                        name.c_str());
                continue;
            }
            const std::string url = app->getString("icon_url")->str();
            if (url.empty() || files->isFileExist(path) || iconsInFlight_.count(path)) continue;
            iconsInFlight_.insert(path);
            requestImage(url, path, this,
                         [this](eng::HttpClient* c, eng::HttpResponse* r) { responseImage(c, r); });
        }
    }
    if (TarnJSON* presents = content->getJSON("presents"); presents && presents->node().isArray()) {
        for (int i = 0; i < presents->getSize(); ++i) {
            TarnJSON* present = presents->getJSONAtIndex(i);
            if (present->node().isObject()) insertPresent(present);
        }
    }
}

void GameController::responsePushPresentCheck(eng::HttpClient*, eng::HttpResponse* response) {
    if (!succeeded("responsePushPresentCheck", response)) return;
    TarnJSON* content = contentOf("responsePushPresentCheck", response);
    if (!content) return;
    storeUserId(content);
    TarnJSON* present = content->getJSON("present");
    if (!present || !present->node().isObject()) {
        ENG_LOGW("responsePushPresentCheck: the answer holds no \"present\"; PushPresent is kept");
        return;
    }
    if (present->getBool("is_gettable")) {
        ENG_LOGD("gettable");
        GameModel::setSPValue("PushPresent", present->getInt("num"));
    } else {
        ENG_LOGD("not gettable");
        GameModel::setSPValue("PushPresent", 0);
    }
}

void GameController::responsePushPresentGet(eng::HttpClient*, eng::HttpResponse* response) {
    // Only an answer that says whether the present was granted, or a refusal that says why,
    // settles the claim. Anything else (no server, a time-out, a server fault, a garbled body)
    // leaves the push present on offer and says the server could not be reached, as a present
    // claim does.
    bool answered = false;
    bool gettable = false;
    if (succeeded("responsePushPresentGet", response)) {
        if (TarnJSON* content = contentOf("responsePushPresentGet", response)) {
            storeUserId(content);
            TarnJSON* present = content->getJSON("present");
            answered = present && present->node().isObject();
            gettable = answered && present->getBool("is_gettable");
            if (gettable) ENG_LOGD("gettable");
        }
    }
    SettingTeasureLayer* screen = treasureScreen("responsePushPresentGet");
    if (!screen) return;
    // A refusal that names why (already granted: 409) is an answer too: it is no longer there.
    if (!answered) {
        TarnJSON* body = TarnJSON::createWithResponse(response);
        answered = body->getJSON("error_message") || body->getJSON("error_message_ja");
    }
    if (answered) {
        screen->pushPresentGet(gettable);
    } else {
        screen->pushPresentFailed();
    }
}

void GameController::responsePresentResult(eng::HttpClient*, eng::HttpResponse* response) {
    SettingTeasureLayer* screen = treasureScreen("responsePresentResult");
    if (!screen) return;
    const bool ok = response && response->isSucceed();
    TarnJSON* body = TarnJSON::createWithResponse(response);
    if (ok && body->getJSON("content")) {
        screen->presentGet(true, "");
        return;
    }
    ENG_LOGW("%s error : %s", "responsePresentResult",
             response && !response->getErrorBuffer().empty() ? response->getErrorBuffer().c_str()
                                                             : "the answer is not a grant");
    // The server's refusal (it names why) takes the present off the list; a transfer that
    // failed, a server fault or a garbled answer changes nothing, so it can be claimed again.
    if (body->getJSON("error_message") || body->getJSON("error_message_ja")) {
        screen->presentGet(false, errorMessage(body));
    } else {
        screen->presentFailed();
    }
}

void GameController::responseSendIdResult(eng::HttpClient*, eng::HttpResponse* response) {
    SettingTeasureLayer* screen = treasureScreen("responseSendIdResult");
    auto* dialog = screen ? dynamic_cast<InputLayer*>(screen->getModalLayer()) : nullptr;
    if (!dialog) {
        if (screen) ENG_LOGI("responseSendIdResult: the invitation dialog has gone; dropped");
        return;
    }
    TarnJSON* body = TarnJSON::createWithResponse(response);
    TarnJSON* content = body->getJSON("content");
    TarnJSON* present = content ? content->getJSON("present") : nullptr;
    if (present && present->node().isObject()) {
        const int jewels = present->getInt("present_Num");
        const std::string name = isJapaneseLanguage() ? present->getString("present_name_ja")->str()
                                                      : present->getString("present_name")->str();
        dialog->sendIdResult(true, jewels, name);
        return;
    }
    std::string message = errorMessage(body);
    if (message.empty()) {
        ENG_LOGW("%s error : %s", "responseSendIdResult",
                 response ? response->getErrorBuffer().c_str() : "no response");
        message = LocalizedString("NETWORK_ERROR_ALERT", nullptr);
    }
    dialog->sendIdResult(false, 0, message);
}

void GameController::responseImage(eng::HttpClient*, eng::HttpResponse* response) {
    const std::string path = response && response->getHttpRequest()
                                 ? response->getHttpRequest()->getTag()
                                 : std::string();
    iconsInFlight_.erase(path);
    if (!succeeded("responseImage", response) || path.empty()) return;
    ENG_LOGD("%s downLoad!!", path.c_str());
    const std::vector<char>& body = response->getResponseData();
    eng::Image* image = eng::Image::create();
    if (!image || !image->initWithImageData(body.data(), body.size())) {
        ENG_LOGW("responseImage: the picture from %s is no image; %s is not written",
                 response->getHttpRequest()->getUrl().c_str(), path.c_str());
        return;
    }
    if (!image->saveToFile(path, true)) ENG_LOGW("responseImage: cannot write %s", path.c_str());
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
