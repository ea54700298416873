#pragma once
// A window-sized node that can take touches (one at a time, as a targeted handler) and the
// device back key. It registers while it is running: on enter, or at once when enabled while
// running; it unregisters on exit.
#include "engine/input/KeypadDelegate.h"
#include "engine/input/TouchDelegate.h"
#include "engine/scene/Node.h"

namespace eng {

/// OneByOne: the layer swallows the touches it claims. AllAtOnce: it claims without hiding
/// the touch from handlers after it.
enum class TouchMode { AllAtOnce, OneByOne };

class Layer : public Node, public TouchDelegate, public KeypadDelegate {
  public:
    static Layer* create();
    bool init() override;
    ~Layer() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    /// Default 0; lower numbers are served first (menus use kMenuHandlerPriority, -128).
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return touchMode_; }
    /// The same switch as the touch mode: true = OneByOne.
    void setSwallowsTouches(bool swallows) {
        setTouchMode(swallows ? TouchMode::OneByOne : TouchMode::AllAtOnce);
    }
    bool isSwallowsTouches() const { return touchMode_ == TouchMode::OneByOne; }

    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }
    /// A layer of a scene leaving under a transition hears no keys, as it gets no touches.
    bool acceptsKeys() const override { return !isFrozen(); }

    /// Registers with the touch dispatcher; override to register differently.
    virtual void registerWithTouchDispatcher();

    void onEnter() override;
    void onExit() override;

  private:
    void reregister();

    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
    int touchPriority_ = 0;
    TouchMode touchMode_ = TouchMode::AllAtOnce;
};

}  // namespace eng
