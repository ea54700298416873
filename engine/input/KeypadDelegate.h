#pragma once
// Receives the device keys (the back key; the menu key where there is one).
namespace eng {

class KeypadDelegate {
  public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

}  // namespace eng
