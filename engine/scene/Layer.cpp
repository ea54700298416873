/*
 * Keeps a window-sized node's entries in the Director's touch and keypad dispatchers in step with
 * its own flags and running state. The setters store the wanted state and reach the dispatchers
 * just while the layer runs. onEnter registers from the stored flags, and onExit and the
 * destructor take the layer out again. The dispatchers are handed a plain pointer to the layer, so
 * an entry must not outlast it.
 */
#include "engine/scene/Layer.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"

namespace eng {

Layer* Layer::create() { return createWithInit<Layer>(); }

bool Layer::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return Node::init();
}

Layer::~Layer() {
    // Normally gone since onExit; a layer dropped while running must not stay registered.
    Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    Director::getInstance()->getKeypadDispatcher()->removeDelegate(this);
}

void Layer::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, touchPriority_,
                                                                       isSwallowsTouches());
}

// Swallowing is handed over at registration, so a new touch mode takes effect by removing the
// entry and adding it again.
void Layer::reregister() {
    if (!isRunning() || !touchEnabled_) return;
    Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    registerWithTouchDispatcher();
}

void Layer::setTouchEnabled(bool enabled) {
    // An unchanged value stops here, so enabling twice does not register the layer twice.
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    // Before the layer enters, the flag alone is stored; onEnter reads it later.
    if (!isRunning()) return;
    if (enabled) {
        registerWithTouchDispatcher();
    } else {
        Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    }
}

void Layer::setTouchPriority(int priority) {
    if (touchPriority_ == priority) return;
    touchPriority_ = priority;
    if (isRunning() && touchEnabled_) {
        Director::getInstance()->getTouchDispatcher()->setPriority(priority, this);
    }
}

void Layer::setTouchMode(TouchMode mode) {
    if (touchMode_ == mode) return;
    touchMode_ = mode;
    reregister();
}

void Layer::setKeypadEnabled(bool enabled) {
    if (keypadEnabled_ == enabled) return;
    keypadEnabled_ = enabled;
    if (!isRunning()) return;
    auto* keypad = Director::getInstance()->getKeypadDispatcher();
    if (enabled) {
        keypad->addDelegate(this);
    } else {
        keypad->removeDelegate(this);
    }
}

void Layer::onEnter() {
    // The layer registers before its children, so it comes first among equal priorities.
    if (touchEnabled_) registerWithTouchDispatcher();
    if (keypadEnabled_) Director::getInstance()->getKeypadDispatcher()->addDelegate(this);
    Node::onEnter();
}

void Layer::onExit() {
    // Removal does not look at the flags, and it comes before Node::onExit takes the children out.
    Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    Director::getInstance()->getKeypadDispatcher()->removeDelegate(this);
    Node::onExit();
}

}  // namespace eng
