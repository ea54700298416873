#pragma once
// The hub between runs: the banner, the player state box at the top, the tab bar and one content
// slot holding the screen of the current tab (rebuilt on every change). It plays the menu music,
// refreshes the player's state when it is entered or the app comes back to the foreground, and
// starts a run from the stage start screen.
#include "engine/scene/Layer.h"

namespace eng {
class Scene;
}

/// The screens of the content slot.
enum layerState : int {
    kLayerStateStart = 0,      // StartLayer
    kLayerStateArm = 1,        // ArmLayer
    kLayerStateCharacter = 2,  // CharacterLayer
    kLayerStateGacha = 3,      // GachaLayer
    kLayerStateSetting = 5,    // SettingLayer
    kLayerStateTreasure = 6,   // SettingTeasureLayer
    kLayerStateSound = 7,      // SettingSoundLayer
    kLayerStateScore = 8,      // SettingScoreLayer
    kLayerStateOther = 9,      // SettingOtherLayer
};

class MenuScene : public eng::Layer {
  public:
    /// Children of the hub layer (other screens find them by tag).
    enum Tag {
        kTagBanner = 1,    // z 5
        kTagStateBox = 3,  // z 4, a PlayerStateBox
        kTagTabMenu = 4,   // z 2
        kTagTab = 5,       // each TabBtn in the tab menu, z 2
        kTagContent = 6,   // z 3, the screen of the current layer state
    };
    /// Height of the tabs' bottom edge above the window's bottom (the banner lies below).
    static constexpr float kTabY = 50.0f;

    /// A new scene holding a new hub.
    static eng::Scene* scene();
    static MenuScene* create();
    bool init() override;

    void keyBackClicked() override;
    virtual layerState getLayerState() const { return layerState_; }
    virtual void setLayerState(layerState state) { layerState_ = state; }

    void onEnterTransitionDidFinish() override;
    void onExit() override;
    /// The hub claims no touch; they go to the menus.
    const eng::TouchDelegate* touchTargetAt(const eng::Vec2&) const override { return nullptr; }
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;

    /// Replaces the content layer by a new screen of `state`.
    void swithLayer(layerState state);
    /// The content layer, or null.
    eng::Layer* getModalLayer();
    /// Enables or disables every tab (while an alert or an animation runs).
    void setBtnEnebled(bool enabled);
    /// Rebuilds the player state box from the saved parameters.
    void stateUpdate();
    /// Refreshes the online state, then (0.01 s later, after this frame) stateCheckAfter.
    void stateCheck();
    /// The state box, and on the stage start screen a new start button (hearts recomputed).
    void stateCheckAfter();
    /// Starts a new run at stage 0, fading to the battle over 1 s.
    void startGame();
    /// The tabs' handler; pressing the current tab rebuilds its screen.
    void pressBtn(eng::Ref* item);

    /// The class name of the screen of `state` ("StartLayer", "ArmLayer", ...).
    static const char* screenClassName(layerState state);

  private:
    layerState layerState_ = kLayerStateStart;
};

/// The hub, when it is exactly the top layer of the running scene (not a subclass); else null.
MenuScene* runningMenuScene();

/// Makes the hub the application's menu: the splash hands over to MenuScene::scene(), and
/// coming back to the foreground while the hub is on top runs its stateCheck().
void registerMenuHub();
