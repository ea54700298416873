/*
 * Builds the settings tab from one table and answers presses from the same table. init turns each
 * row that suits the platform into a button carrying the row's tag; pressBtn finds the row again
 * by that tag and either switches the hub to the row's screen or shows the promotion. The base
 * init has to come first, since it creates the menu the buttons go into.
 */
#include "menu/SettingLayer.h"

#include "app/GameController.h"
#include "data/LocalizedString.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "menu/HubContext.h"
#include "menu/SettingBtn.h"

namespace {

// Each button opens a screen of the hub, or (no screen) the recommended-apps advert.
struct ListEntry {
    const char* key;
    const char* icon;
    int tag;
    bool appleOnly;
    // An int, so that kNoScreen (-1) fits beside the layerState values; pressBtn rules kNoScreen
    // out before casting back.
    int opens;  // a layerState, or kNoScreen
};
constexpr int kNoScreen = -1;

const ListEntry kEntries[] = {
    {"SETTING_TREASURE", "Icon_Treasure.png", SettingLayer::kBtnTreasure, false,
     kLayerStateTreasure},
    {"SETTING_SOUND", "Icon_Sound_On.png", SettingLayer::kBtnSound, false, kLayerStateSound},
    {"SETTING_SCORE", "Icon_Gamecenter.png", SettingLayer::kBtnScore, false, kLayerStateScore},
    {"SETTING_RECCOMEND", "Icon_Reccomend.png", SettingLayer::kBtnReccomend, true, kNoScreen},
    {"SETTING_OTHER", "Icon_Other.png", SettingLayer::kBtnOther, false, kLayerStateOther},
};

}  // namespace

SettingLayer* SettingLayer::create() { return eng::createWithInit<SettingLayer>(); }

bool SettingLayer::init() {
    if (!SettingListLayer::init()) return false;
    const bool apple = isApplePlatform();
    int k = 0;
    for (const ListEntry& entry : kEntries) {
        // A skipped row does not advance k, so the list has no gap: "SETTING_OTHER" is at k = 4 on
        // Apple devices and at k = 3 elsewhere.
        if (entry.appleOnly && !apple) continue;
        addListButton(SettingBtn::create(this, &SettingLayer::pressBtn, LocalizedString(entry.key),
                                         entry.icon),
                      k++, entry.tag);
    }
    return true;
}

void SettingLayer::pressBtn(eng::Ref* item) {
    // Opening a sub-screen removes this one; keep it until the handler is done.
    eng::RefPtr<SettingLayer> keep(this);
    playBtnPush();
    auto* node = dynamic_cast<eng::Node*>(item);
    if (!node) return;
    for (const ListEntry& entry : kEntries) {
        if (entry.tag != node->getTag()) continue;
        if (entry.opens == kNoScreen) {
            GameController::sharedInstance()->showAppliPromotion();
        } else if (HubContext* menuScene = hub()) {
            menuScene->swithLayer(static_cast<layerState>(entry.opens));
        }
        return;
    }
}
