#pragma once
// A menu for scrolling lists: it refuses touches outside its view rectangle, so buttons that
// are scrolled out of the visible area cannot be pressed. A zero-size rectangle (the default)
// leaves it an ordinary menu.
#include "engine/base/Geometry.h"
#include "engine/ui/Menu.h"

class MenuEx : public eng::Menu {
  public:
    static MenuEx* create();

    /// In world (design) coordinates.
    virtual const eng::Rect& getViewRect() const { return viewRect_; }
    virtual void setViewRect(const eng::Rect& rect) { viewRect_ = rect; }

    const eng::TouchDelegate* touchTargetAt(const eng::Vec2& location) const override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;

  private:
    eng::Rect viewRect_;
};
