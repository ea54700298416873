/*
 * Builds the list of outside links and runs the one pressed. A table ties each caption and tag to
 * a member function: init makes the buttons from it, and pressBtn calls the member whose row has
 * the pressed button's tag. The actions other than gameFeat put together an address and hand it to
 * the controller to open. The layer keeps no state of its own between presses.
 */
#include "menu/SettingOtherLayer.h"

#include "app/GameController.h"
#include "app/GameSettings.h"
#include "data/LanguageCode.h"
#include "data/LocalizedString.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "menu/SettingBtn.h"

namespace {

GameController* controller() { return GameController::sharedInstance(); }

struct LinkEntry {
    const char* key;
    int tag;
    bool japaneseOnly;
    // Run on the layer by pressBtn. The table stands outside the class, so an action must be a
    // public member, without arguments.
    void (SettingOtherLayer::*action)();
};

const LinkEntry kLinks[] = {
    {"SETTING_OTHER_TARNAPP_WEB", SettingOtherLayer::kBtnWeb, false,
     &SettingOtherLayer::reccomendApps},
    {"全力でおすすめするアプリ", SettingOtherLayer::kBtnGameFeat, true,
     &SettingOtherLayer::gameFeat},
    {"SETTING_OTHER_REVIEW", SettingOtherLayer::kBtnReview, false, &SettingOtherLayer::review},
    {"SETTING_OTHER_BUG", SettingOtherLayer::kBtnBug, false, &SettingOtherLayer::bug},
    {"SETTING_OTHER_LINE", SettingOtherLayer::kBtnLine, false, &SettingOtherLayer::line},
};

// Made fully transparent: the caption too, since a node's opacity is its own.
void hide(SettingBtn* button) {
    // Disabled as well as transparent, so that the invisible button cannot be pressed.
    button->setEnabled(false);
    button->setOpacity(0);
    if (eng::Node* caption = button->getChildByTag(SettingBtn::kCaptionTag)) caption->setOpacity(0);
}

}  // namespace

SettingOtherLayer* SettingOtherLayer::create() { return eng::createWithInit<SettingOtherLayer>(); }

bool SettingOtherLayer::init() {
    if (!SettingListLayer::init()) return false;
    const bool japanese = isJapaneseLanguage();
    int k = 0;
    for (const LinkEntry& link : kLinks) {
        if (link.japaneseOnly && !japanese) continue;
        SettingBtn* button = SettingBtn::create(this, &SettingOtherLayer::pressBtn,
                                                LocalizedString(link.key), nullptr);
        // hide() dereferences the button, so a null one is left out before it; k stays as it is
        // and the next button takes the place.
        if (!button) continue;
        // Hidden rather than skipped, the button still takes a place and its tag. It is the last
        // row, so no gap shows: it is at k = 4 in Japanese and at k = 3 in other languages, where
        // the Japanese-only row is skipped.
        if (link.tag == kBtnLine && !isLineAvailable()) hide(button);
        addListButton(button, k++, link.tag);
    }
    return true;
}

bool SettingOtherLayer::isLineAvailable() { return isJapaneseLanguage() && isApplePlatform(); }

void SettingOtherLayer::pressBtn(eng::Ref* item) {
    playBtnPush();
    auto* node = dynamic_cast<eng::Node*>(item);
    if (!node) return;
    for (const LinkEntry& link : kLinks) {
        if (link.tag == node->getTag()) return (this->*link.action)();
    }
}

void SettingOtherLayer::reccomendApps() {
    ENG_LOGD("reccomendApps");
    // The query starts here with "?", so the configured address must not already contain one.
    controller()->openUrl(GameSettings::getInstance().getRecommendAppsUrl() +
                          "?la=" + controller()->getCurrentLanguageStr());
}

void SettingOtherLayer::gameFeat() { controller()->showGameFeat(); }

void SettingOtherLayer::review() {
    ENG_LOGD("review");
    const GameSettings& settings = GameSettings::getInstance();
    controller()->openUrl(isApplePlatform() ? settings.getReviewUrlIos()
                                            : settings.getReviewUrlAndroid());
}

std::string SettingOtherLayer::bugMailUrl() {
    const std::string version = controller()->getAppVersion();
    const std::string subject =
        (isApplePlatform() ? "iOS ver " : "Android ver ") + version + " Embervale";
    // The subject contains spaces, which a link cannot carry as they are, so the whole text is
    // encoded before it is joined to the address.
    const std::string encoded = controller()->urlEncode(subject);
    ENG_LOGD("%s", version.c_str());
    ENG_LOGD("%s", encoded.c_str());
    return "mailto:" + GameSettings::getInstance().getSupportMail() + "?subject=" + encoded;
}

void SettingOtherLayer::bug() {
    ENG_LOGD("bug");
    controller()->openUrl(bugMailUrl());
}

void SettingOtherLayer::line() {
    // Only the platform is tested here; the language was settled in init, which disables the
    // button where LINE is not offered.
    if (!isApplePlatform()) return;
    controller()->openUrl("line://msg/text/" +
                          controller()->urlEncode(GameSettings::getInstance().getLineShareText()));
}
