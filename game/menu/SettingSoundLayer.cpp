/*
 * Shows the two sound switches and applies their changes. init builds each toggle from a table row
 * and selects the stored state; the handlers turn the toggle's index into a volume, set it on the
 * audio engine and store it. They rely on the toggle having moved to its new index before they are
 * called.
 */
#include "menu/SettingSoundLayer.h"

#include "app/RunTrace.h"
#include "data/GameModel.h"
#include "data/LocalizedString.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/ui/MenuItemToggle.h"
#include "menu/SettingBtn.h"

namespace {

// One toggle: sub-item 0 is the "off" button, 1 the "on" button, so its index is the stored value.
struct SoundToggle {
    const char* parameter;
    int toggleTag;
    const char* onKey;
    int onTag;
    const char* offKey;
    int offTag;
    void (SettingSoundLayer::*handler)(eng::MenuItemToggle*);
};

const SoundToggle kToggles[] = {
    {"BGM", SettingSoundLayer::kTagBgmToggle, "SETTING_SOUND_BGM_ON", SettingSoundLayer::kTagBgmOn,
     "SETTING_SOUND_BGM_OFF", SettingSoundLayer::kTagBgmOff, &SettingSoundLayer::pressBGMBtn},
    {"SE", SettingSoundLayer::kTagSeToggle, "SETTING_SOUND_SE_ON", SettingSoundLayer::kTagSeOn,
     "SETTING_SOUND_SE_OFF", SettingSoundLayer::kTagSeOff, &SettingSoundLayer::pressSEBtn},
};

SettingBtn* soundButton(const char* key, const char* icon, int tag) {
    SettingBtn* button = SettingBtn::create(eng::MenuItem::Callback(), LocalizedString(key), icon);
    if (button) button->setTag(tag);
    return button;
}

// The volume the toggle now stands for: 1.0 for "on", 0.0 for "off".
float volumeOf(const eng::MenuItemToggle* toggle) {
    // A null toggle counts as "off".
    return toggle && toggle->getSelectedIndex() != 0 ? 1.0f : 0.0f;
}

void store(const char* parameter, float volume) {
    // The volume is reduced to 0 or 1, the same numbers as the toggle's indexes: index 1 gives
    // 1.0, is stored as 1 and selects index 1 again in init.
    GameModel::setSPValue(parameter, volume != 0.0f ? 1 : 0);
    RunTrace::instance().event("volume", {{"name", parameter}, {"volume", volume}});
}

}  // namespace

SettingSoundLayer* SettingSoundLayer::create() { return eng::createWithInit<SettingSoundLayer>(); }

bool SettingSoundLayer::init() {
    if (!SettingListLayer::init()) return false;
    int k = 0;
    for (const SoundToggle& t : kToggles) {
        SettingBtn* off = soundButton(t.offKey, "Icon_Sound_Off.png", t.offTag);
        SettingBtn* on = soundButton(t.onKey, "Icon_Sound_On.png", t.onTag);
        // Both buttons are needed: "on" alone would be at index 0 and read as "off". The row is
        // left out and k does not advance, so the next toggle moves up.
        if (!off || !on) continue;
        eng::MenuItemToggle* toggle = eng::MenuItemToggle::create(this, t.handler, {off, on});
        if (!toggle) continue;
        // Any stored value other than 0 selects "on", so the index stays within the two buttons.
        toggle->setSelectedIndex(GameModel::getSPValue(t.parameter) != 0 ? 1 : 0);
        addListButton(toggle, k++, t.toggleTag);
    }
    return true;
}

void SettingSoundLayer::pressBGMBtn(eng::MenuItemToggle* toggle) {
    const float volume = volumeOf(toggle);
    eng::AudioEngine::getInstance()->setBackgroundMusicVolume(volume);
    // The click is an effect, so the new music volume does not silence it.
    playBtnPush();
    // The name must match this toggle's row in kToggles, since init reads the state back under it.
    store("BGM", volume);
}

void SettingSoundLayer::pressSEBtn(eng::MenuItemToggle* toggle) {
    const float volume = volumeOf(toggle);
    // The click comes after the new volume: silent when effects were just turned off.
    eng::AudioEngine::getInstance()->setEffectsVolume(volume);
    playBtnPush();
    store("SE", volume);
}
