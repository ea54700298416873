#pragma once
// A targeted touch handler. Returning true from onTouchBegan claims the touch: the handler
// then receives its moved, ended or cancelled calls.
namespace eng {

class Touch;
class Event;

class TouchDelegate {
  public:
    virtual ~TouchDelegate() = default;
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
