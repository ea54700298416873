#pragma once
// What the MainScene files share and nothing else includes: the battle layer's constants and
// small helpers (MainScene.cpp, MainSceneStage.cpp, MainSceneInput.cpp), each of which includes
// battle/MainScene.h first.
#include <algorithm>
#include <cstdio>
#include <string>

#include "actors/Character.h"
#include "actors/Enemy.h"
#include "actors/ResultLayer.h"
#include "actors/SkillManager.h"
#include "actors/TreasureBox.h"
#include "app/GameController.h"
#include "app/RunTrace.h"
#include "battle/BattleAudio.h"
#include "battle/GameStatusBox.h"
#include "battle/MapTexture.h"
#include "battle/PauseLayer.h"
#include "battle/Player.h"
#include "data/GameModel.h"
#include "data/LocalizedString.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Platform.h"
#include "engine/base/String.h"
#include "engine/input/Touch.h"
#include "engine/render/LabelBMFont.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatchNode.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "engine/scene/TransitionRotoZoom.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "menu/TutorialLayer.h"
#include "rules/GameStateModel.h"

namespace mainscene {

// The result screen on the battle layer means the run is over and paid out (or being paid out).
inline bool showsResult(const eng::Node* battle) {
    for (const auto& child : battle->getChildren()) {
        if (dynamic_cast<const ResultLayer*>(child.get())) return true;
    }
    return false;
}

constexpr int kProjectileCapacity = 29;
constexpr float kColumnWidth = 44.0f;
constexpr float kColumnOffset = 28.0f;  // half a column plus the strip's 6-unit margin
constexpr float kTutorialArrowY = 205.0f;
constexpr float kSwipeTime = 0.8f;
constexpr float kSwipeSideways = 30.0f;
constexpr float kSwipeTravel = 15.0f;

inline eng::Size winSize() { return eng::Director::getInstance()->getWinSize(); }

inline GameController* controller() { return GameController::sharedInstance(); }

/// An action that calls `fn` on the battle layer when it runs, keeping the layer alive until then.
inline eng::FiniteTimeAction* callOn(MainScene* scene, void (MainScene::*fn)()) {
    return eng::CallFunc::create(scene, [scene, fn] { (scene->*fn)(); });
}

/// The same for an alert's button. It must not keep the layer alive: the alert is the layer's
/// child and holds its actions, so a retaining action would keep both alive for ever. The alert
/// runs the action on itself, so the layer exists whenever it runs.
inline eng::FiniteTimeAction* alertAction(MainScene* scene, void (MainScene::*fn)()) {
    return eng::CallFunc::create([scene, fn] { (scene->*fn)(); });
}

inline std::string formatted(const char* format, int value) {
    char text[64];
    snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace mainscene
