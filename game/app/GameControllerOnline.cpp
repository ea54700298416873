// GameController's server calls: the requests the screens make, and the checks of each answer
// before it touches the tables or reaches the screen that asked (through the listener that the
// screen handed to its request).
#include <cctype>
#include <optional>
#include <random>
#include <unordered_set>

#include "app/GameController.h"
#include "app/GameSettings.h"
#include "data/AppToApp.h"
#include "data/AppToAppManager.h"
#include "data/GameModel.h"
#include "data/LanguageCode.h"
#include "data/LocalizedString.h"
#include "data/Present.h"
#include "data/PresentManager.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Platform.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpResponse.h"
#include "engine/render/Image.h"
#include "online/TarnJSON.h"
#include "online/TarnNetworking.h"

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
    struct Entropy {
        using result_type = uint32_t;
        static constexpr result_type min() { return 0; }
        static constexpr result_type max() { return UINT32_MAX; }
        result_type operator()() { return eng::platform::systemEntropy(); }
    } entropy;
    std::uniform_int_distribution<int> pick(0, sizeof kAlphabet - 2);
    id.clear();
    for (int i = 0; i < 32; ++i) id += kAlphabet[pick(entropy)];
    store->setStringForKey(claimIdKey(claim), id);
    if (!store->flush()) ENG_LOGW("the claim id could not be saved; it is kept in memory");
    return id;
}

// The answer to a claim arrived and could be read (a grant or a refusal): its id is done with.
// With no answer, a server fault (5xx, e.g. a balancer whose server went away after the commit),
// a redirect (never followed) or an answer that cannot be read, the id is kept for the next press.
void settleClaim(const std::string& claim, const eng::HttpResponse* response) {
    const long code = response ? response->getResponseCode() : 0;
    if (code < 200 || code >= 500 || (code >= 300 && code < 400)) return;
    if (code < 300 && !TarnJSON::createWithResponse(response)->getJSON("content")) return;
    eng::UserDefault* store = eng::UserDefault::getInstance();
    store->deleteValueForKey(claimIdKey(claim));
    if (!store->flush()) ENG_LOGW("the finished claim id could not be removed from the settings");
}

// A claim with its id; `answer` carries the screen that asked and credits the grant. The id is
// let go only after the credit is stored: an answer whose credit could not be stored (a full
// disk) keeps it, so the next press is answered with the same grant and credits it then.
void postClaim(const char* path, eng::Dictionary* params, const std::string& claim,
               TarnNetworking::Callback answer) {
    if (!params) params = eng::Dictionary::create();
    params->setString(claimIdFor(claim), "claim_id");
    GameController* controller = GameController::sharedInstance();
    TarnNetworking::create()->request(
        path, kHttpRequestTypePost, params, controller,
        [claim, answer = std::move(answer)](eng::HttpClient* client, eng::HttpResponse* response) {
            const int failedBefore = GameModel::failedActions();
            answer(client, response);
            if (GameModel::failedActions() != failedBefore) {
                ENG_LOGW(
                    "the answer to the claim %s could not be stored; its claim id is kept "
                    "so that the next press is answered with the same grant",
                    claim.c_str());
                return;
            }
            settleClaim(claim, response);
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
// Whether `text` can be a player's id or secret as the server hands them out (letters and digits;
// `-` and `_` allowed), of at most `longest` bytes. Every later call sends both back: a garbled
// one kept (thousands of bytes, a line break) would have every call refused for good.
bool plainToken(const std::string& text, size_t longest) {
    if (text.empty() || text.size() > longest) return false;
    for (const char c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    }
    return true;
}

void storeUserId(const TarnJSON* content) {
    const std::string userId = content->getString("user_id")->str();
    if (userId.empty()) return;
    const std::string secret = content->getString("user_secret")->str();
    if (!plainToken(userId, 64) || (!secret.empty() && !plainToken(secret, 128))) {
        ENG_LOGW(
            "the server named a player id or secret that cannot be one (%zu and %zu bytes, "
            "or other characters than letters and digits); the stored ones are kept",
            userId.size(), secret.size());
        return;
    }
    eng::UserDefault* store = eng::UserDefault::getInstance();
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

// The screen that asked, while it is still on the running scene; an answer for a screen that has
// gone is dropped with a log line.
template <class Listener>
Listener* askingScreen(const char* handler, const AnswerTo<Listener>& to) {
    Listener* screen = to.listener();
    if (!screen) ENG_LOGI("%s: the screen that asked has gone; the answer is dropped", handler);
    return screen;
}

// A number of jewels the server grants, or nothing (logged) when it is negative: a present never
// takes jewels away, so such a count is a garbled answer.
std::optional<int> jewelsIn(const char* handler, const TarnJSON* json, const char* key) {
    const int jewels = json->getInt(key);
    if (jewels >= 0) return jewels;
    ENG_LOGW("%s: \"%s\" is %d, not a number of jewels", handler, key, jewels);
    return std::nullopt;
}

// The keys (`column`) of the rows a table holds, read once for a whole list: looking each entry
// of the list up on its own scanned the table every time, and a list of thousands of entries
// froze the hub for seconds on each entry.
template <class Manager>
std::unordered_set<std::string> keysOf(const char* column) {
    std::unordered_set<std::string> keys;
    Manager* manager = Manager::create();
    if (!manager) return keys;
    for (const auto& row : *manager->selectAll()) {
        if (const eng::String* key = static_cast<eng::Dictionary*>(row.get())->stringForKey(column))
            keys.insert(key->str());
    }
    return keys;
}

// Inserts the row `fill` describes, keyed by what `setKey` sets, unless `known` (the table's
// keys) holds `key`: an offer or a present the server lists again is left as it is (its flag
// may be cleared).
template <class Manager, class Entity, class SetKey, class Fill>
void insertOnce(std::unordered_set<std::string>& known, const std::string& key, SetKey setKey,
                Fill fill) {
    if (!known.insert(key).second) return;
    Manager* manager = Manager::create();
    if (!manager) return;
    Entity* row = Entity::create();
    setKey(row);
    fill(row);
    manager->store(row);  // nothing reads the new row back
}

void insertOffer(const TarnJSON* app, std::unordered_set<std::string>& known) {
    const std::string name = app->getString("app_name")->str();
    if (name.empty()) {
        ENG_LOGW("responseAppToApp: an app without \"app_name\" is skipped");
        return;
    }
    const std::optional<int> jewels = jewelsIn("responseAppToApp", app, "presentNum");
    if (!jewels) return;
    insertOnce<AppToAppManager, AppToApp>(
        known, name, [&](AppToApp* row) { row->setName(name); },
        [&](AppToApp* row) {
            row->setJaName(app->getString("app_name_ja")->str());
            row->setPacakgeName(app->getString("packageName")->str());
            row->setAppId(app->getString("app_id")->str());
            row->setPresentNum(*jewels);
            row->setGettableFlag(1);
        });
}

void insertPresent(const TarnJSON* present, std::unordered_set<std::string>& known) {
    if (!present->node().member("present_id").isNumber()) {
        ENG_LOGW("responseAppToApp: a present without a numeric \"present_id\" is skipped");
        return;
    }
    const std::optional<int> jewels = jewelsIn("responseAppToApp", present, "present_num");
    if (!jewels) return;
    const std::string presentId = std::to_string(present->getInt("present_id"));
    eng::String* name =
        GameController::sharedInstance()->escapeConvert(present->getString("present_name"));
    ENG_LOGD("%s", name->getCString());
    insertOnce<PresentManager, Present>(
        known, presentId, [&](Present* row) { row->setPresentId(presentId); },
        [&](Present* row) {
            row->setPresentStr(name);
            row->setPresentStrJa(present->getString("present_name_ja")->str());
            row->setPresentGettableFlag(1);
            row->setPresentNum(*jewels);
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

void GameController::requestPushPresentGet(AnswerTo<PresentClaimListener> screen) {
    postClaim("users/present/get", nullptr, "push_present",
              [screen](eng::HttpClient* client, eng::HttpResponse* response) {
                  GameController::sharedInstance()->responsePushPresentGet(client, response,
                                                                           screen);
              });
}

void GameController::requestPresentResult(const char* presentId,
                                          AnswerTo<PresentClaimListener> screen) {
    postClaim("users/get/treasure_present", oneParameter("present_id", presentId),
              std::string("present.") + (presentId ? presentId : ""),
              [screen](eng::HttpClient* client, eng::HttpResponse* response) {
                  GameController::sharedInstance()->responsePresentResult(client, response, screen);
              });
}

void GameController::requestSendIdResult(const char* typedId, AnswerTo<InvitationListener> dialog) {
    postClaim("users/invitation/input/user_id", oneParameter("to_user_id", typedId), "invitation",
              [dialog](eng::HttpClient* client, eng::HttpResponse* response) {
                  GameController::sharedInstance()->responseSendIdResult(client, response, dialog);
              });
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
    // One transaction for the whole list, not one commit per new row.
    PlayerAction store("the offer list");
    if (TarnJSON* apps = content->getJSON("app2apps"); apps && apps->node().isArray()) {
        std::unordered_set<std::string> known = keysOf<AppToAppManager>("name");
        for (int i = 0; i < apps->getSize(); ++i) {
            TarnJSON* app = apps->getJSONAtIndex(i);
            if (!app->node().isObject()) continue;
            insertOffer(app, known);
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
        std::unordered_set<std::string> known = keysOf<PresentManager>("presentId");
        for (int i = 0; i < presents->getSize(); ++i) {
            TarnJSON* present = presents->getJSONAtIndex(i);
            if (present->node().isObject()) insertPresent(present, known);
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
    const std::optional<int> jewels = jewelsIn("responsePushPresentCheck", present, "num");
    // A claim of the push present on offer still waits for an answer (none came, or its credit
    // could not be stored): the server may have granted it, and then says "not gettable" or
    // offers the next one. The row stays as it is, and its next press sends that claim's id
    // again, which the server answers with the grant it made (or makes it now).
    eng::UserDefault* store = eng::UserDefault::getInstance();
    const bool onOffer = GameModel::getSPValue("PushPresent") != 0;
    const bool claimWaiting = !store->getStringForKey(claimIdKey("push_present").c_str()).empty();
    if (claimWaiting && !onOffer) {
        // The claim's credit was stored (it ends the offer in the same transaction) and the
        // program ended before the id was let go: the id is done with. Kept, it would have the
        // next push present's claim answered with this one's grant.
        store->deleteValueForKey(claimIdKey("push_present").c_str());
        if (!store->flush())
            ENG_LOGW("the finished claim id could not be removed from the settings");
    }
    if (claimWaiting && onOffer) {
        ENG_LOGI("the push present's last claim had no answer; it stays on offer to ask again");
    } else if (present->getBool("is_gettable") && jewels) {
        ENG_LOGD("gettable");
        GameModel::setSPValue("PushPresent", *jewels);
    } else {
        ENG_LOGD("not gettable");
        GameModel::setSPValue("PushPresent", 0);
    }
}

void GameController::responsePushPresentGet(eng::HttpClient*, eng::HttpResponse* response,
                                            const AnswerTo<PresentClaimListener>& asker) {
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
    PresentClaimListener* screen = askingScreen("responsePushPresentGet", asker);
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

void GameController::responsePresentResult(eng::HttpClient*, eng::HttpResponse* response,
                                           const AnswerTo<PresentClaimListener>& asker) {
    PresentClaimListener* screen = askingScreen("responsePresentResult", asker);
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

void GameController::responseSendIdResult(eng::HttpClient*, eng::HttpResponse* response,
                                          const AnswerTo<InvitationListener>& asker) {
    InvitationListener* dialog = askingScreen("responseSendIdResult", asker);
    if (!dialog) return;
    TarnJSON* body = TarnJSON::createWithResponse(response);
    TarnJSON* content = body->getJSON("content");
    TarnJSON* present = content ? content->getJSON("present") : nullptr;
    if (present && present->node().isObject()) {
        const int jewels = jewelsIn("responseSendIdResult", present, "present_Num").value_or(0);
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
