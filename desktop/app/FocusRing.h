#pragma once
// The keyboard's and the gamepad's focus in menus: a ring drawn round one button, moved between
// exactly the buttons a finger could press now, and a press that is a tap at the button's centre
// through the touch dispatcher. A button is within reach when its menu would claim a touch at
// the button's centre and the dispatcher would hand a touch there to that menu: tutorial limits,
// disabled buttons, lists scrolled away and modal dialogs are respected because the same rules
// that route a finger decide.
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace eng {
class Node;
class Renderer;
class ScrollView;
}  // namespace eng

namespace embervale::desktop {

class FocusRing {
  public:
    struct Candidate {
        eng::RefPtr<eng::MenuItem> item;
        eng::Menu* menu = nullptr;  // the item's menu (alive while the item is)
        eng::Rect box;              // the item's bounds in design units
        int drawOrder = 0;          // the menu's place in drawing order: higher is on top
        eng::Vec2 centre() const { return {box.getMidX(), box.getMidY()}; }
    };
    enum class Direction { Left, Right, Up, Down };

    /// Every button of the running scene a finger could press now, in reading order (top row
    /// first, left to right). Empty while a transition runs (no touch is dispatched).
    static std::vector<Candidate> candidates();
    /// The same, below `root` only.
    static std::vector<Candidate> candidatesUnder(eng::Node* root);

    /// The focused button when it is still within reach; else the first one within reach,
    /// which becomes the focus. False when nothing can be pressed.
    bool current(Candidate& out);
    /// Moves the focus along the reading order (Tab, Shift+Tab), wrapping round.
    void cycle(int step);
    /// Moves the focus to the nearest button that way. With none, a list the focused button
    /// lies in scrolls half a view that way (as a finger's drag would) and the focus goes on to
    /// the next button it brings into reach; otherwise the focus stays.
    void move(Direction direction);
    /// Called once a frame while the ring is shown: when buttons have come into reach since the
    /// last call (a dialog opened, a screen changed), the focus goes to the first of them on
    /// the topmost menu, so Return presses the dialog's button rather than one behind it.
    void refresh();
    /// Focuses `item` (it must be within reach to be drawn or pressed).
    void focus(eng::MenuItem* item) { focused_ = item; }
    eng::MenuItem* focused() const { return focused_.get(); }

    /// The ring shows once keys or a pad are used and hides when the mouse or a finger is.
    void setShown(bool shown) { shown_ = shown; }
    bool isShown() const { return shown_; }
    /// Draws the ring round the current button (when shown and there is one).
    void draw(eng::Renderer& renderer);

  private:
    // One step to the nearest button that way (only those inside `within` when given).
    bool moveOnce(Direction direction, eng::ScrollView* within);
    // Half a view of `view` that way; false when it cannot scroll further.
    static bool scrollToward(eng::ScrollView* view, Direction direction);

    eng::RefPtr<eng::MenuItem> focused_;
    std::vector<eng::RefPtr<eng::MenuItem>> seen_;  // within reach at the last refresh
    bool shown_ = false;
};

}  // namespace embervale::desktop
