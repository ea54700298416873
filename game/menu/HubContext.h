#pragma once
// The hub as the screens of its content slot (and the result screen going home) see it: the
// calls they make of it. MenuScene is the one implementation and defines the two functions
// below beside it, so no screen of the slot includes menu/MenuScene.h.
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

class HubContext : public eng::Layer {
  public:
    /// A new scene holding a new hub (MenuScene::scene()).
    static eng::Scene* scene();

    /// Replaces the content layer by a new screen of `state`.
    virtual void swithLayer(layerState state) = 0;
    /// Enables or disables every tab (while an alert or an animation runs).
    virtual void setBtnEnebled(bool enabled) = 0;
    /// Rebuilds the player state box from the saved parameters.
    virtual void stateUpdate() = 0;
    /// Starts a new run at stage 0, fading to the battle over 1 s.
    virtual void startGame() = 0;
};

/// The hub, when it is exactly the top layer of the running scene (runningMenuScene()); else
/// null.
HubContext* runningHub();
