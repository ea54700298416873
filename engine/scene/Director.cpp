/*
 * Moves the game from scene to scene at frame boundaries. A new scene waits in next_ until
 * mainLoop calls setNextScene, which either exits the old root and enters the new one, or puts a
 * transition in root_ until finishTransition hands over to the incoming scene. While it runs,
 * transition_ is a plain pointer to the object that root_ keeps alive. Local RefPtr copies hold
 * scenes through their own callbacks, since those can call back into the director.
 */
#include "engine/scene/Director.h"

#include <algorithm>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/TransitionScene.h"

namespace eng {

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still find their scheduler.
    static Director* instance = new Director();
    return instance;
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        ENG_LOGE("Director::runWithScene: the scene is null (a failed create?)");
        return;
    }
    if (root_ || next_) {
        ENG_LOGW("Director::runWithScene: a scene is already running; replacing it next frame");
        replaceScene(scene);
        return;
    }
    if (auto* transition = dynamic_cast<TransitionScene*>(scene)) {
        startTransition(transition);
        return;
    }
    root_ = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        ENG_LOGE(
            "Director::replaceScene: the scene is null (a failed create?); keeping the current "
            "one");
        return;
    }
    // Only stored here, so a scene that calls this from its own callback is not torn down inside
    // it. A second call before the next frame overwrites the first, whose scene then never enters.
    next_ = scene;
}

Scene* Director::getRunningScene() const {
    if (transition_) return transition_->getInScene();
    return root_.get();
}

void Director::exitScene(Scene* scene, bool exitAlreadyStarted) {
    if (!scene) return;
    // Thawed first, because the frozen flag would otherwise stay on a scene that is kept and shown
    // again.
    scene->setFrozenRecursively(false);
    if (scene->isRunning()) {
        if (!exitAlreadyStarted) scene->onExitTransitionDidStart();
        scene->onExit();
    }
    scene->cleanup();
}

void Director::setNextScene() {
    // Emptied before any callback runs, so a replaceScene made while scenes exit or enter stays
    // queued for the following frame.
    RefPtr<Scene> next = std::move(next_);
    next_ = nullptr;
    // A new scene cuts a running transition short: its incoming scene takes over first.
    if (transition_) finishTransition(transition_);
    if (auto* transition = dynamic_cast<TransitionScene*>(next.get())) {
        startTransition(transition);
        return;
    }
    RefPtr<Scene> old = root_;
    exitScene(old.get());
    root_ = next;
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

void Director::startTransition(TransitionScene* transition) {
    // Nobody may act on the old scene any more: the finger that is down is cancelled.
    touchDispatcher_.cancelActiveTouch();
    touchDispatcher_.setDispatchEvents(false);
    // root_ is still the outgoing scene here (null when the game starts with a transition), so it
    // must be read before the next line overwrites it.
    transition->setOutScene(root_.get());
    root_ = transition;
    transition_ = transition;
    transition->onEnter();
}

void Director::finishTransition(TransitionScene* transition) {
    if (transition != transition_) return;
    RefPtr<TransitionScene> keep(transition);
    RefPtr<Scene> in = transition->getInScene();
    // The outgoing scene got onExitTransitionDidStart when the transition began.
    exitScene(transition->getOutScene(), true);
    // Cleared before the transition's own onExit, so a nested call to finishTransition returns at
    // the check above.
    transition_ = nullptr;
    if (transition->isRunning()) transition->onExit();
    transition->cleanup();
    transition->releaseScenes();
    root_ = in;
    touchDispatcher_.setDispatchEvents(true);
    in->onEnterTransitionDidFinish();
}

int Director::addFrameStartHook(std::function<void()> hook) {
    auto entry = std::make_unique<Hook>();
    entry->id = nextHookId_++;
    entry->function = std::move(hook);
    hooks_.push_back(std::move(entry));
    return hooks_.back()->id;
}

// Only marks the hook: it may be the one now running, and erasing it would destroy its function in
// mid-call. runFrameStartHooks drops it later.
void Director::removeFrameStartHook(int id) {
    for (auto& hook : hooks_) {
        if (hook->id == id) hook->dead = true;
    }
}

bool Director::hasFrameStartHook(int id) const {
    return std::any_of(hooks_.begin(), hooks_.end(),
                       [id](const auto& h) { return h->id == id && !h->dead; });
}

void Director::runFrameStartHooks() {
    bool anyDead = false;
    // n is fixed before the loop: if the first of two hooks adds a third, n stays 2 and the third
    // waits a frame. Each Hook is allocated on its own, so the pointer survives growth of hooks_.
    for (size_t i = 0, n = hooks_.size(); i < n; ++i) {
        Hook* hook = hooks_[i].get();
        if (!hook->dead && hook->function) hook->function();
        anyDead = anyDead || hook->dead;
    }
    if (anyDead) std::erase_if(hooks_, [](const auto& h) { return h->dead; });
}

void Director::mainLoop(float dt) {
    ++framesBegun_;
    if (animationPaused_) {
        drainPool();
        return;
    }
    if (!(dt >= 0)) dt = 0;  // a clock that went backwards (or NaN) moves nothing
    // Comes before beginFrame, so what the new scene starts in onEnter already counts this frame.
    if (next_) setNextScene();
    totalTime_ += dt;
    ++frameCount_;
    // Everything started from here on (hooks, actions, updates, timers, the transition's end)
    // starts counting with the next frame.
    actionManager_.beginFrame();
    scheduler_.beginFrame();
    runFrameStartHooks();
    actionManager_.update(dt);
    scheduler_.update(dt);
    if (transition_) {
        // advance can reach finishTransition, which takes the transition out of root_; this
        // reference keeps it alive until advance returns.
        RefPtr<TransitionScene> transition(transition_);
        transition->advance(dt);
    }
    scheduler_.endFrame();
    actionManager_.endFrame();
    if (draw_ && root_ && (drawEveryFrame_ || drawRequested_)) {
        // Cleared before drawing, so a request made during the draw holds for the next frame.
        drawRequested_ = false;
        draw_(root_.get());
    }
    drainPool();
}

bool Director::drawNow() {
    if (!draw_ || !root_) return false;
    draw_(root_.get());
    return true;
}

void Director::drainPool() { AutoreleasePool::current().drain(); }

void Director::reset() {
    next_ = nullptr;
    if (transition_) {
        RefPtr<TransitionScene> transition(transition_);
        // Cleared first, so a finishTransition call from an exit callback does nothing.
        transition_ = nullptr;
        exitScene(transition->getOutScene(), true);
        exitScene(transition->getInScene());
        exitScene(transition.get());
        transition->releaseScenes();
    } else {
        exitScene(root_.get());
    }
    root_ = nullptr;
    scheduler_.removeAll();
    actionManager_.removeAll();
    touchDispatcher_.removeAllDelegates();
    touchDispatcher_.setDispatchEvents(true);
    keypadDispatcher_.removeAllDelegates();
    hooks_.clear();
    draw_ = nullptr;
    drawEveryFrame_ = true;
    drawRequested_ = false;
    animationPaused_ = false;
    contentScale_ = 2.0f;
    totalTime_ = 0;
    frameCount_ = 0;
    // Releasing pooled objects can autorelease others; drain until nothing is left.
    for (int i = 0; i < 64 && AutoreleasePool::current().size() > 0; ++i) drainPool();
}

}  // namespace eng
