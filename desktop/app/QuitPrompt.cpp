/*
 * Walks the running scene's node tree, pauses what is running and puts an OK/CANCEL alert above
 * it. The alert's two callbacks lead either to a flag that the main loop polls or to resuming the
 * nodes held in the prompt's list. That list must be filled before the prompt joins the scene, or
 * the prompt would pause itself.
 */
#include "desktop/app/QuitPrompt.h"

#include "app/GameController.h"
#include "data/LocalizedString.h"
#include "desktop/host/DesktopHost.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace embervale::desktop {
namespace {
// Kept outside the prompt because WindowHost::run clears it before looping and reads it after each
// frame.
bool gQuitRequested = false;
}  // namespace

void QuitPrompt::attachTo(DesktopHost& host) {
    host.setExitAdHandler([] { show(); });
}

bool QuitPrompt::quitRequested() { return gQuitRequested; }
void QuitPrompt::clearQuitRequest() { gQuitRequested = false; }

QuitPrompt* QuitPrompt::create() { return eng::createWithInit<QuitPrompt>(); }

bool QuitPrompt::init() {
    if (!eng::Layer::init()) return false;
    setTouchPriority(kTouchPriority);
    return true;
}

void QuitPrompt::show() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildByTag(kTag)) return;
    QuitPrompt* prompt = create();
    if (!prompt) return;
    // Freeze first: the prompt itself (added after) keeps running for its buttons.
    prompt->freeze(scene);
    scene->addChild(prompt, 100000, kTag);
    // The buttons' actions run on the alert, a child of the prompt, so the prompt is there.
    GameController::sharedInstance()->showAlert(
        eng::CallFunc::create([prompt] { prompt->pressOk(); }),
        eng::CallFunc::create([prompt] { prompt->pressCancel(); }), prompt,
        LocalizedString("QUIT_PROMPT", nullptr), 0);
}

// A node already paused is not recorded, but its children are still visited: with a paused parent
// and a running child, only the child is listed and later resumed.
void QuitPrompt::freeze(eng::Node* root) {
    if (!root->isPaused()) {
        root->pauseSchedulerAndActions();
        frozen_.emplace_back(root);
    }
    for (const auto& child : root->getChildren()) freeze(child.get());
}

// Resumes nothing, so the scene stays frozen while the loop finishes its frame.
void QuitPrompt::pressOk() {
    ENG_LOGI("Quit prompt: OK, the program ends");
    gQuitRequested = true;
}

void QuitPrompt::pressCancel() {
    for (const auto& node : frozen_) node->resumeSchedulerAndActions();
    frozen_.clear();
    // The tag stays taken until this action removes the prompt, so show() does nothing before
    // then.
    runAction(eng::RemoveSelf::create(true));
}

}  // namespace embervale::desktop
