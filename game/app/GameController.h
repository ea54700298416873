#pragma once
// The process-wide service hub every screen reaches through GameController::sharedInstance():
// the progression formulas, data seeding, the device language code, finding the running screen,
// alerts, screen rectangles for collision tests, the dimming overlay and pointer arrow, thin
// wrappers over the host platform's launchers (screens never call the launchers directly) and
// the server calls. It knows no screen: it reaches them through app/ScreenInterfaces.h.
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/ScreenInterfaces.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/net/HttpRequest.h"

namespace eng {
class HttpClient;
class HttpResponse;
class String;
class Node;
class Layer;
class LayerColor;
class Sprite;
class FiniteTimeAction;
}  // namespace eng

class GameController : public eng::Ref {
  public:
    /// The single instance: created on the first call with no overlay and no arrow, never freed.
    static GameController* sharedInstance();

    // --- Remembered overlay and arrow --------------------------------------------------------
    // The nodes belong to the scene graph; the controller keeps a reference only so that a
    // parent destroyed without removeBlack/removeArrow cannot leave a dangling pointer here.
    virtual eng::LayerColor* getBlackLayer() const;
    virtual void setBlackLayer(eng::LayerColor* layer);
    virtual eng::Sprite* getArrow() const;
    virtual void setArrow(eng::Sprite* arrow);

    // --- Screens ------------------------------------------------------------------------------
    /// The top layer of the running scene (its last child): the MainScene in battle, the
    /// MenuScene in the menu. Null when there is no running scene or it has no child.
    eng::Node* getRunningScene();

    /// The alert box showAlert opens (the menu's TarnAlertView registers itself); none at first.
    static void setAlertPresenter(AlertPresenter* presenter);
    /// Shows the registered alert box centred in the window, added to `parent` at z 999.
    /// alertType 0: OK and CANCEL; 1: OK only. Either action may be null (the button then only
    /// closes the alert). The alert keeps a reference to each action.
    void showAlert(eng::FiniteTimeAction* okAction, eng::FiniteTimeAction* cancelAction,
                   eng::Layer* parent, const std::string& message, int alertType);

    /// The node's rectangle in window (world) coordinates from its content size and the product
    /// of its own and its ancestors' scales; a negative scale flips the origin to the other edge
    /// so width and height are never negative. Rotation is ignored.
    eng::Rect getViewRect(eng::Node* node);

    /// A grey veil (155,155,155, opacity 100) over the whole window, added to `node` at z 999;
    /// a veil shown before is removed first, so there is never more than one.
    void showBlack(eng::Node* node);
    void removeBlack();
    /// "Icon_Arrow.png" at `position`, scale 1.3, rotated by `rotation` degrees, added to `node`
    /// at z 999; replaces an arrow shown before.
    void showArrow(eng::Node* node, float rotation, const eng::Vec2& position);
    void removeArrow();

    // --- Progression formulas (pure; truncation is always toward zero to 64 bits) -----------
    /// Started blocks of five: (n + 4) / 5 in integers.
    int times(int n);
    /// Experience needed to go from `level` (counted from 0) to the next one.
    int64_t playerNextLevelExp(int level);
    /// Maximum hit points at `level`.
    int64_t playerHitPoint(int level);
    int64_t armBaseAttack(int n);
    int64_t armBaseLevelUpGold(int n);
    /// Attack power of a weapon at `level`; `atackPoint` is the master's factor in tenths.
    int64_t armAtack(int level, int atackPoint);
    /// Gold for the next weapon level; `defaultGold` is the master's factor in tenths.
    int64_t armNextLevelGold(int level, int defaultGold);
    /// Gold for combining weapons; the same for every weapon.
    int64_t armCompositeGold(int composite, int defaultGold);
    int64_t characterNextLevelGold(int level, int base);
    /// Companion skill uses per run at companion `level`.
    int characterSkillNum(int level);
    /// Gold in one treasure box of zero-based stage `stageIndex`; draws one platform random.
    int64_t treasureGold(int stageIndex);

    // --- Data and language --------------------------------------------------------------------
    /// Opens and, on the first start, seeds the database; preloads sounds and sprite sheets.
    void initData();
    /// Two-letter code of the device language ("ja", "fr", ...; "en" for English, Dutch and any
    /// unknown code). Read afresh at every call.
    const char* getCurrentLanguageStr();
    /// `text` percent-encoded byte by byte: letters, digits and "-._~" stay, every other byte
    /// becomes "%XX" (upper-case hex), so it is safe as one query value of a link.
    std::string urlEncode(const std::string& text);

    // --- Host launchers -----------------------------------------------------------------------
    // A missing host service makes each of these a no-op; none of them reports an error.
    void postTweet(const std::string& text, const std::string& url);
    void postSNS(const std::string& text, const std::string& url);
    void postScore(int64_t score, const std::string& leaderboardId);
    /// The scores of one tally (board, score) in one go: each is traced as postScore does,
    /// and the host stores them together.
    void postScores(const std::vector<std::pair<std::string, int64_t>>& scores);
    void showScore(const std::string& leaderboardId);
    void showAppC();
    void showGameFeat();
    void showAppliPromotion();
    /// The exit advert (device back key in the hub and in battle).
    void showBead();
    /// Banner advert at `height`; hide 0 when a screen is shown, 1 when it is left.
    void showAst(float height, int hide);
    void openUrl(const std::string& url);
    /// The store page of `appId` (Google Play page from the settings on every platform but
    /// iPhone and iPad).
    void openAppStore(const std::string& appId);
    /// True when the app whose AppToApp row has `appName` as its name is installed; false when
    /// there is no such row.
    bool isInsalled(const std::string& appName);
    /// The host app's version text; empty without the host.
    std::string getAppVersion();
    void trackEvent(const std::string& a, const std::string& b, const std::string& c);
    void trackPageView(const std::string& name);

    // --- Server requests (answers arrive on the main thread) -------------------------------
    // Every call goes through TarnNetworking. An answer is checked before it is used: a failed,
    // empty, garbled or oversized one leaves the tables and parameters as they were (one log
    // line), and an answer whose screen has gone is dropped.
    /// The cross-promotion apps and the presents on offer (the hub's state check).
    void requestAppToApp();
    /// Whether a push present waits on the server ("PushPresent").
    void requestPushPresentCheck();
    /// Claims the push present; the answer goes to `screen` while it is on the running scene.
    void requestPushPresentGet(AnswerTo<PresentClaimListener> screen);
    /// Claims the present `presentId`; the answer goes to `screen` while it is on the scene.
    void requestPresentResult(const char* presentId, AnswerTo<PresentClaimListener> screen);
    /// Redeems a friend's invitation id typed into `dialog`, which gets the answer while open.
    void requestSendIdResult(const char* typedId, AnswerTo<InvitationListener> dialog);
    /// A plain GET of `url` (no API key), the save path travelling as the request's tag.
    void requestImage(const std::string& url, const std::string& savePath, eng::Ref* target,
                      eng::HttpRequest::Callback callback);

    void responseAppToApp(eng::HttpClient* client, eng::HttpResponse* response);
    void responsePushPresentCheck(eng::HttpClient* client, eng::HttpResponse* response);
    void responsePushPresentGet(eng::HttpClient* client, eng::HttpResponse* response,
                                const AnswerTo<PresentClaimListener>& asker);
    void responsePresentResult(eng::HttpClient* client, eng::HttpResponse* response,
                               const AnswerTo<PresentClaimListener>& asker);
    void responseSendIdResult(eng::HttpClient* client, eng::HttpResponse* response,
                              const AnswerTo<InvitationListener>& asker);
    /// Saves a downloaded icon as an RGB PNG at the request's tag; nothing on failure.
    void responseImage(eng::HttpClient* client, eng::HttpResponse* response);

    /// A new string with every ASCII apostrophe replaced by the right single quotation mark.
    eng::String* escapeConvert(const eng::String* text);
    /// Where the icon of the app `appName` is kept: "<writable dir>AppToAppIcon_<name>.png";
    /// empty when the name is empty, longer than 200 bytes, holds "/" or a NUL, or is "." or "..".
    static std::string appIconPath(const std::string& appName);

  protected:
    GameController() = default;
    ~GameController() override;

  private:
    eng::RefPtr<eng::LayerColor> blackLayer_;
    eng::RefPtr<eng::Sprite> arrow_;
    // Icons being downloaded, so that two app lists in flight fetch each icon once.
    std::set<std::string> iconsInFlight_;
};

/// The game's web page with the share path and the device language: ".../Embervale/?la=xx".
std::string gameWebLink();
