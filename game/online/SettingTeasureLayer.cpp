/*
 * Shows the rows that earn jewels and carries each claim from the press to the credit. installBtn
 * builds the list from GameModel; a press on a server claim records in waiting_ which answer is
 * due, removes the list and disables the tabs. The answer methods first pass takeAnswer, then
 * write the credit or nothing, and end in alertThenList, whose OK runs installBtn again. App
 * offers skip the server and are credited at once. Every path that removes the list must lead back
 * to installBtn, or the screen stays empty with its tabs disabled.
 */
#include "online/SettingTeasureLayer.h"

#include <cinttypes>
#include <cstdio>

#include "app/GameController.h"
#include "app/GameSettings.h"
#include "app/LanguageCode.h"
#include "app/LocalizedString.h"
#include "data/AppToApp.h"
#include "data/GameModel.h"
#include "data/Present.h"
#include "engine/actions/CallFunc.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/io/UserDefault.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "menu/MenuEx.h"
#include "menu/MenuScene.h"
#include "menu/ScrollViewEx.h"
#include "menu/SettingBtn.h"
#include "online/AppToAppBtn.h"
#include "online/InputLayer.h"
#include "online/PresentGetBtn.h"
#include "online/TarnNetworking.h"
#include "online/TreasureRow.h"

namespace {

constexpr float kListBottom = 100.0f;    // above the tabs and the banner
constexpr float kListTopMargin = 70.0f;  // below the player state box

void playEffect(const char* file) { eng::AudioEngine::getInstance()->playEffect(file); }

std::string text(const char* key) { return LocalizedString(key, nullptr); }

std::string storedUserId() {
    return eng::UserDefault::getInstance()->getStringForKey(TarnNetworking::kUserIdKey);
}

// Makes a sprite only to measure the row picture; the height is 0 when the picture cannot be
// loaded.
float rowHeight() {
    eng::Sprite* row = eng::Sprite::create(treasurerow::kPicture);
    return row ? row->getContentSize().height : 0.0f;
}

}  // namespace

SettingTeasureLayer* SettingTeasureLayer::create() {
    return eng::createWithInit<SettingTeasureLayer>();
}

bool SettingTeasureLayer::init() {
    if (!eng::Layer::init()) return false;
    installBtn();
    return true;
}

void SettingTeasureLayer::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    GameController::sharedInstance()->showAst(100, 1);
}

void SettingTeasureLayer::setControll(bool enabled) {
    // Does nothing unless the parent is a MenuScene. While init runs, the layer has no parent yet,
    // so the call made from there changes no tabs.
    if (auto* hub = dynamic_cast<MenuScene*>(getParent())) hub->setBtnEnebled(enabled);
}

void SettingTeasureLayer::removeList() {
    // The menu and its rows are inside the scroll view, so they leave the screen together with it.
    // Without a list this does nothing, which lets installBtn call it the first time too.
    if (eng::Node* list = getChildByTag(kTagScroll)) removeChild(list, true);
}

void SettingTeasureLayer::installBtn() {
    setControll(true);
    removeList();
    eng::Array* apps = GameModel::getAppToApps();
    eng::Array* presents = GameModel::getPresents();
    const int64_t pushPresent = GameModel::getSPValue("PushPresent");
    const int p = pushPresent != 0 ? 1 : 0;
    const int nA = static_cast<int>(apps->count());
    const int nP = static_cast<int>(presents->count());

    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const float b = rowHeight();
    const eng::Size viewSize(win.width, win.height - kListBottom - kListTopMargin);
    // Sized before the rows exist: with rows 100 high, a push present, two apps and three presents
    // it is (1 + 2 + 3 + 3) * 100 = 900. A row skipped below, such as the invitation input once
    // used, still counts and leaves its space empty under the back row.
    const float contentHeight = b * static_cast<float>(p + nA + nP + kFixedRows);
    ScrollViewEx* view = ScrollViewEx::create();
    MenuEx* menu = MenuEx::create();
    if (!view || !menu) {
        ENG_LOGE("SettingTeasureLayer: the list could not be built");
        return;
    }
    view->setDirection(eng::ScrollView::Direction::Vertical);
    view->setBounceable(true);
    view->setAnchorPoint(eng::Vec2(0, 0));
    view->setPosition(0, kListBottom);
    view->setViewSize(viewSize);
    view->setContentSize(eng::Size(win.width, contentHeight));
    // Lines up the top of the content with the top of the view, so the list opens at its first
    // row: a view of 800 and a content of 900 give an offset of -100.
    view->setContentOffset(eng::Vec2(0, viewSize.height - contentHeight));
    addChild(view, 1, kTagScroll);
    menu->setPosition(0, 0);
    // The same rectangle as the scroll view's, in this layer's coordinates; change the two
    // together.
    menu->setViewRect(eng::Rect(view->getPositionX(), view->getPositionY(), win.width,
                                win.height - kListBottom - kListTopMargin));
    view->addChild(menu, 1, kTagMenu);
    view->setMenu(menu);

    int k = 0;
    const float x = getContentSize().width / 2;
    auto place = [&](eng::MenuItem* row, int tag) {
        if (!row) return;
        // Rows are stacked from the top by their centres: with a content of 900 and rows of 100,
        // the first is at 850 and the next at 750. k grows only for a row that was really made, so
        // a skipped one leaves no gap in the middle.
        row->setPosition(x, contentHeight - b * static_cast<float>(k) - b / 2);
        menu->addChild(row, 0, tag);
        ++k;
    };
    if (p) {
        char caption[256];
        // PRId64 fits int64_t on every platform, and snprintf cuts a caption that is longer than
        // 255 bytes.
        std::snprintf(caption, sizeof caption, "%s%" PRId64 "%s",
                      text("TREASURE_PUSH_PRESENT_PRE").c_str(), pushPresent,
                      text("TREASURE_PUSH_PRESENT_SU").c_str());
        PresentGetBtn* row =
            PresentGetBtn::create(this, &SettingTeasureLayer::pressPushPresentBtn, caption);
        // Kept for the row only; pushPresentGet credits the saved PushPresent value, not this
        // number.
        if (row) row->setPresentNum(static_cast<int>(pushPresent));
        place(row, kRowClaim);
    }
    for (size_t i = 0; i < apps->count(); ++i) {
        AppToApp* app = apps->objectAt<AppToApp>(i);
        if (!app || !app->getName()) continue;
        place(AppToAppBtn::create(this, &SettingTeasureLayer::pressAppToAppBtn,
                                  app->getName()->str(), app->getPresentNum()),
              kRowApp);
    }
    place(SettingBtn::create(this, &SettingTeasureLayer::pressInvitationIdPostBtn,
                             text("INVITATION_ID_LBL") + ": " + storedUserId(), nullptr),
          kRowInvitationId);
    // Offered only while the saved Invitation parameter is 0.
    if (GameModel::getSPValue("Invitation") == 0) {
        place(SettingBtn::create(this, &SettingTeasureLayer::pressInvitationIdInputBtn,
                                 text("INVITATION_ID_INPUT_BTN"), nullptr),
              kRowClaim);
    }
    const bool japanese = isJapaneseLanguage();
    for (size_t i = 0; i < presents->count(); ++i) {
        Present* present = presents->objectAt<Present>(i);
        if (!present || !present->getPresentId()) continue;
        eng::String* name = japanese ? present->getPresentStrJa() : present->getPresentStr();
        PresentGetBtn* row = PresentGetBtn::create(
            this, &SettingTeasureLayer::pressInvitationIdPresentGetBtn, name ? name->str() : "");
        if (row) {
            // The press handler sends this id to the server, so a row without it could not be
            // claimed.
            row->setPresentId(present->getPresentId()->str());
            row->setPresentNum(present->getPresentNum());
        }
        place(row, kRowClaim);
    }
    place(SettingBtn::create(this, &SettingTeasureLayer::pressBackBtn, text("MENU_BACK"), nullptr),
          kRowBack);
}

void SettingTeasureLayer::alertThenList(const std::string& message) {
    // The alert is this screen's child, so the screen outlives it: the action holds no
    // reference to the screen (that would keep the two alive in a cycle).
    GameController::sharedInstance()->showAlert(eng::CallFunc::create([this] { installBtn(); }),
                                                nullptr, this, message, 1);
}

bool SettingTeasureLayer::takeAnswer(Waiting expected, const char* what) {
    if (waiting_ != expected) {
        ENG_LOGI("SettingTeasureLayer: an answer to %s came while none was waiting; dropped", what);
        return false;
    }
    // Cleared before the caller does its work, so a second answer to the same claim fails the test
    // above and cannot credit the jewels again. An answer of the other kind leaves waiting_ as it
    // was, and the claim that is due can still be answered.
    waiting_ = Waiting::None;
    return true;
}

void SettingTeasureLayer::pressPushPresentBtn(eng::Ref*) {
    if (isWaitingForAnswer()) return;
    removeList();
    setControll(false);
    // Set before the request goes out, because takeAnswer drops an answer that arrives while this
    // is still None.
    waiting_ = Waiting::PushPresent;
    GameController::sharedInstance()->requestPushPresentGet();
}

void SettingTeasureLayer::pushPresentGet(bool gettable) {
    if (!takeAnswer(Waiting::PushPresent, "the push present claim")) return;
    setControll(false);
    if (gettable) {
        playEffect("System_Alert.wav");
        alertThenList(text("TREASURE_PUSH_PRESENT_ALERT_SUCCESS"));
        // The jewels and the present's end are one credit: never the jewels twice, never lost.
        PlayerAction credit("the push present's jewels");
        // The amount is read before the next line sets it to 0; the other way round the player
        // would be credited nothing.
        GameModel::addPPValue("Jewel", GameModel::getSPValue("PushPresent"));
        GameModel::setSPValue("PushPresent", 0);
        credit.end();
        if (auto* hub = dynamic_cast<MenuScene*>(getParent())) hub->stateUpdate();
    } else {
        // A refusal leaves PushPresent as it is, so the rebuilt list offers the claim again.
        playEffect("System_Cancel.wav");
        alertThenList(text("TREASURE_PUSH_PRESENT_ALERT_FAILED"));
    }
}

void SettingTeasureLayer::pushPresentFailed() {
    if (!takeAnswer(Waiting::PushPresent, "the push present claim")) return;
    playEffect("System_Cancel.wav");
    setControll(false);
    alertThenList(text("NETWORK_ERROR_ALERT"));
}

void SettingTeasureLayer::pressInvitationIdPresentGetBtn(eng::Ref* item) {
    auto* row = dynamic_cast<PresentGetBtn*>(item);
    if (!row || isWaitingForAnswer()) return;
    playEffect("System_BtnPush.wav");
    // Copied out of the row because the list is removed below, while presentGet needs the id when
    // the answer comes.
    pressPresentId_ = row->getPresentId();
    waiting_ = Waiting::Present;
    GameController::sharedInstance()->requestPresentResult(pressPresentId_.c_str());
    removeList();
    setControll(false);
}

void SettingTeasureLayer::presentGet(bool success, const std::string& message) {
    if (!takeAnswer(Waiting::Present, "the present claim")) return;
    playEffect("System_Alert.wav");
    // Points into pressPresentId_, so that member must not change before the last use of id.
    const char* id = pressPresentId_.c_str();
    if (success) {
        // The jewels and the claimed mark are one credit: never the jewels twice, never lost.
        PlayerAction credit("a present's jewels");
        // The amount comes from the saved present; the answer itself brings only success and a
        // message.
        GameModel::addPPValue("Jewel", GameModel::getPresentNum(id));
        GameModel::setPresentFlag(id);
        credit.end();
        if (auto* hub = dynamic_cast<MenuScene*>(getParent())) hub->stateUpdate();
        setControll(false);
        alertThenList(GameModel::getPresentStr(id));
    } else {
        GameModel::setPresentFlag(id);
        setControll(false);
        alertThenList(message);
    }
}

void SettingTeasureLayer::presentFailed() {
    if (!takeAnswer(Waiting::Present, "the present claim")) return;
    playEffect("System_Cancel.wav");
    setControll(false);
    alertThenList(text("NETWORK_ERROR_ALERT"));
}

// Either opens the store or pays the offer, by the installed state stored when the row was built.
// The store branch writes nothing and leaves the list and the tabs as they are.
void SettingTeasureLayer::pressAppToAppBtn(eng::Ref* item) {
    auto* row = dynamic_cast<AppToAppBtn*>(item);
    if (!row || isWaitingForAnswer()) return;
    const std::string name = row->getAppName();
    GameController* controller = GameController::sharedInstance();
    if (!row->getIsInstalled()) {
        playEffect("System_BtnPush.wav");
        controller->openAppStore(GameModel::getAppId(name.c_str()));
        return;
    }
    const int jewels = row->getPresentNum();
    playEffect("System_Alert.wav");
    {
        // The braces end this object's lifetime before the hub is told to update its state.
        PlayerAction credit("an offer's jewels");
        GameModel::addPPValue("Jewel", jewels);
        GameModel::setAppToAppFlag(name.c_str());
    }
    if (auto* hub = dynamic_cast<MenuScene*>(getParent())) hub->stateUpdate();
    removeList();  // the row (and `item`) goes with it: nothing of it is used below
    controller->trackEvent("appToApp", "appToApp", name);
    setControll(false);
    alertThenList(text("MENU_RECCOMEND_TARNAPP_DL_ALERT_PREFIX") + std::to_string(jewels) +
                  text("MENU_RECCOMEND_TARNAPP_DL_ALERT_SUFIX"));
}

void SettingTeasureLayer::pressInvitationIdPostBtn(eng::Ref*) {
    ENG_LOGD("pressInvitationIdPostBtn");
    playEffect("System_BtnPush.wav");
    GameController* controller = GameController::sharedInstance();
    // Sharing is no claim: it does not touch waiting_, and the list stays on screen.
    controller->postSNS(text("POST_SNS_STRING") + storedUserId(),
                        GameSettings::getInstance().getShareLinkBase() +
                            "?la=" + controller->getCurrentLanguageStr());
}

void SettingTeasureLayer::pressInvitationIdInputBtn(eng::Ref*) {
    if (isWaitingForAnswer() || getModalLayer()) return;
    playEffect("System_BtnPush.wav");
    removeList();
    setControll(false);
    if (InputLayer* dialog = InputLayer::create()) {
        dialog->setPosition(0, 0);
        addChild(dialog, 3, kTagInput);
    } else {
        ENG_LOGE("SettingTeasureLayer: the invitation dialog could not be built");
        // The list is already gone and the tabs are disabled, so without this the player would be
        // left on an empty screen.
        installBtn();
    }
}

void SettingTeasureLayer::pressBackBtn(eng::Ref*) {
    playEffect("System_BtnPush.wav");
    if (auto* hub = dynamic_cast<MenuScene*>(getParent())) hub->swithLayer(kLayerStateSetting);
}

eng::Layer* SettingTeasureLayer::getModalLayer() {
    // With no dialog open the cast gets null and returns null.
    return dynamic_cast<eng::Layer*>(getChildByTag(kTagInput));
}
