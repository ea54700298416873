#pragma once
// Sends the device back key to every registered delegate (layers that enabled the keypad),
// in order of registration, or only to the modal delegate while one is set (an overlay that the
// key closes, so the screen behind does not act on it too). Safe to register or unregister
// from inside the callback.
#include <vector>

namespace eng {

class KeypadDelegate;

class KeypadDispatcher {
  public:
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates();
    bool hasDelegate(const KeypadDelegate* delegate) const;
    /// While set, keys go to this delegate alone (it need not be registered); null ends it.
    /// Removing the delegate ends it too.
    void setModalDelegate(KeypadDelegate* delegate) { modal_ = delegate; }
    KeypadDelegate* getModalDelegate() const { return modal_; }

    /// Injection: the back key was pressed.
    void backClicked();
    void menuClicked();

  private:
    template <class F>
    void deliver(F call);

    std::vector<KeypadDelegate*> delegates_;  // null once removed during a delivery
    int dispatching_ = 0;
    KeypadDelegate* modal_ = nullptr;
};

}  // namespace eng
