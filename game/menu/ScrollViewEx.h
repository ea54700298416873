#pragma once
// A scroll view over a list of buttons where a tap presses a button and a drag only scrolls.
// It takes every touch inside its view ahead of the menus (priority -999, swallowing) and
// hands the touch to its MenuEx itself: the press goes through when the finger travelled less
// than kTapDistance between down and up, and is released without effect otherwise.
#include "engine/base/RefPtr.h"
#include "engine/ui/ScrollView.h"

class MenuEx;

class ScrollViewEx : public eng::ScrollView {
  public:
    /// The touch priority it registers with: ahead of every menu.
    static constexpr int kTouchPriority = -999;
    /// A touch that ends closer than this (design units) to where it began is a tap.
    static constexpr float kTapDistance = 10.0f;

    static ScrollViewEx* create();
    bool init() override;

    /// The list's menu: the owning screen adds it inside the view, then records it here.
    virtual MenuEx* getMenu() const { return menu_.get(); }
    virtual void setMenu(MenuEx* menu) { menu_ = menu; }

    /// Its menu for a touch on a button inside the view (the view hands the press on), itself
    /// for any other touch inside the view.
    const eng::TouchDelegate* touchTargetAt(const eng::Vec2& location) const override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void onTouchCancelled(eng::Touch* touch, eng::Event* event) override;

  private:
    eng::Vec2 touchStart_;       // where the current touch began, in the view's space
    eng::RefPtr<MenuEx> menu_;   // also a child of the container
    bool menuAccepted_ = false;  // the menu claimed the current touch
};
