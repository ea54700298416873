#pragma once
// Runs the game one frame at a time and owns what every frame needs: the running scene, the
// scheduler, the action manager, the touch and keypad dispatchers.
//
// One frame (mainLoop(dt)):
//   1. a scene given to replaceScene since the last frame takes over (the old one exits)
//   2. frame-start hooks (delivery of finished HTTP responses)
//   3. actions, then per-frame updates, then timed selectors (only nodes that tick)
//   4. a running transition advances (and ends, handing over to its incoming scene)
//   5. drawing, when a draw function is installed and this frame is to be drawn
//   6. the autorelease pool is drained
// getTotalTime() already includes the frame's dt while the frame runs. Whatever is started from
// step 2 on (a timer, a per-frame update, an action) first counts in the next frame, whatever
// started it and wherever its node comes in the order.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace eng {

class TransitionScene;

class Director {
  public:
    static Director* getInstance();

    /// The design area every screen lays out in: always 320 × 568 units.
    Size getWinSize() const { return Size(320, 568); }
    Size getVisibleSize() const { return getWinSize(); }
    Vec2 getVisibleOrigin() const { return Vec2(0, 0); }
    /// Pixels of a picture per design unit (2 for the HD pictures).
    void setContentScaleFactor(float scale) { contentScale_ = scale; }
    float getContentScaleFactor() const { return contentScale_; }

    /// Starts the first scene at once (onEnter, onEnterTransitionDidFinish). With a scene
    /// already running it behaves like replaceScene.
    void runWithScene(Scene* scene);
    /// Replaces the running scene at the start of the next frame. `scene` may be a transition.
    void replaceScene(Scene* scene);
    /// The scene the game is in; during a transition, the incoming scene.
    Scene* getRunningScene() const;
    /// The root that is drawn: the running scene or the transition showing both scenes.
    Scene* getSceneToDraw() const { return root_.get(); }
    bool isInTransition() const { return transition_ != nullptr; }
    /// A scene given to replaceScene waits for the next frame to take over.
    bool isSceneChangePending() const { return next_ != nullptr; }

    /// One frame of `dt` seconds (see the frame order above). Does nothing but drain the
    /// pool while animation is paused.
    void mainLoop(float dt);

    /// Stops and restarts frames (the app going to the background and back).
    void pauseAnimation() { animationPaused_ = true; }
    void resumeAnimation() { animationPaused_ = false; }
    void stopAnimation() { pauseAnimation(); }
    void startAnimation() { resumeAnimation(); }
    bool isAnimationPaused() const { return animationPaused_; }

    Scheduler* getScheduler() { return &scheduler_; }
    ActionManager* getActionManager() { return &actionManager_; }
    TouchDispatcher* getTouchDispatcher() { return &touchDispatcher_; }
    KeypadDispatcher* getKeypadDispatcher() { return &keypadDispatcher_; }

    /// Game seconds run by mainLoop since start (or reset), and frames run.
    double getTotalTime() const { return totalTime_; }
    uint64_t getFrameCount() const { return frameCount_; }
    /// Calls of mainLoop begun since the program started (never reset): it counts up at the
    /// very start of a frame, before the scene change, so work can tell "sent in this frame"
    /// from "sent before it".
    uint64_t getFramesBegun() const { return framesBegun_; }

    /// A function called at the start of every frame; returns an id for removal. Hooks may
    /// add or remove hooks (added ones run from the next frame).
    int addFrameStartHook(std::function<void()> hook);
    void removeFrameStartHook(int id);
    /// False once the hook was removed, or dropped by reset() (owners re-register then).
    bool hasFrameStartHook(int id) const;

    /// Installed by the renderer; called with getSceneToDraw() at the draw step.
    void setDrawFunction(std::function<void(Scene*)> draw) { draw_ = std::move(draw); }
    /// Draw every frame (a window) or only frames asked for with requestDraw (headless).
    void setDrawEveryFrame(bool every) { drawEveryFrame_ = every; }
    bool isDrawEveryFrame() const { return drawEveryFrame_; }
    void requestDraw() { drawRequested_ = true; }
    /// Draws the current scene now (a screenshot outside the loop); false without a drawer.
    bool drawNow();

    /// Back to a fresh director (tests): exits and cleans up the scenes, drops every timer,
    /// action, handler, hook and the draw function, and drains the autorelease pool.
    void reset();

    /// Called by a transition when its time is up.
    void finishTransition(TransitionScene* transition);

  private:
    Director() = default;
    struct Hook {
        int id;
        std::function<void()> function;
        bool dead = false;
    };

    void setNextScene();
    void startTransition(TransitionScene* transition);
    void exitScene(Scene* scene, bool exitAlreadyStarted = false);
    void runFrameStartHooks();
    void drainPool();

    Scheduler scheduler_;
    ActionManager actionManager_;
    TouchDispatcher touchDispatcher_;
    KeypadDispatcher keypadDispatcher_;

    RefPtr<Scene> root_;
    RefPtr<Scene> next_;
    TransitionScene* transition_ = nullptr;  // == root_ while a transition runs

    std::vector<std::unique_ptr<Hook>> hooks_;
    int nextHookId_ = 1;
    std::function<void(Scene*)> draw_;
    bool drawEveryFrame_ = true;
    bool drawRequested_ = false;
    bool animationPaused_ = false;
    float contentScale_ = 2.0f;
    double totalTime_ = 0;
    uint64_t frameCount_ = 0;
    uint64_t framesBegun_ = 0;
};

}  // namespace eng
