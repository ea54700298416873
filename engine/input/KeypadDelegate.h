#pragma once
// Receives the device keys (the back key; the menu key where there is one).
namespace eng {

class KeypadDelegate {
  public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
    /// False while the delegate must not hear keys (a layer of a scene leaving under a
    /// transition); the dispatcher then passes it by.
    virtual bool acceptsKeys() const { return true; }
};

}  // namespace eng
