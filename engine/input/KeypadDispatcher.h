#pragma once
// Sends the device back key to every registered delegate (layers that enabled the keypad),
// in order of registration. Safe to register or unregister from inside the callback.
#include <vector>

namespace eng {

class KeypadDelegate;

class KeypadDispatcher {
  public:
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates();
    bool hasDelegate(const KeypadDelegate* delegate) const;

    /// Injection: the back key was pressed.
    void backClicked();
    void menuClicked();

  private:
    template <class F>
    void deliver(F call);

    std::vector<KeypadDelegate*> delegates_;  // null once removed during a delivery
    int dispatching_ = 0;
};

}  // namespace eng
