#pragma once
// A targeted touch handler. Returning true from onTouchBegan claims the touch: the handler
// then receives its moved, ended or cancelled calls.
#include "engine/base/Geometry.h"

namespace eng {

class Touch;
class Event;

class TouchDelegate {
  public:
    virtual ~TouchDelegate() = default;
    /// Who would take a touch beginning at `location` (design units) now, asked without
    /// changing anything: this handler, the one it hands such a touch to (a list hands a
    /// press to its menu), or null when it would not claim it. Keyboard focus uses the answer
    /// to reach exactly what a finger may press. The default claims everywhere, so a handler
    /// that does not answer (a modal layer) blocks what lies behind it rather than letting
    /// focus through.
    virtual const TouchDelegate* touchTargetAt(const Vec2& location) const {
        (void)location;
        return this;
    }
    virtual bool onTouchBegan(Touch* touch, Event* event) {
        (void)touch;
        (void)event;
        return false;
    }
    virtual void onTouchMoved(Touch* touch, Event* event) {
        (void)touch;
        (void)event;
    }
    virtual void onTouchEnded(Touch* touch, Event* event) {
        (void)touch;
        (void)event;
    }
    virtual void onTouchCancelled(Touch* touch, Event* event) {
        (void)touch;
        (void)event;
    }
};

}  // namespace eng
