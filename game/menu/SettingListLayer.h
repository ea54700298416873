#pragma once
// What the settings screens share: one menu of wide list buttons stacked from below the player
// state box, the advert banner shown once the screen is up and hidden when it goes, and the way
// back to the hub that hosts them.
#include "engine/scene/Layer.h"

namespace eng {
class Menu;
class MenuItem;
}  // namespace eng
class HubContext;

class SettingListLayer : public eng::Layer {
  public:
    /// The menu holding every button of the screen (z 1).
    static constexpr int kTagMenu = 2;

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    /// The height b of a list button (a SettingBtn without text or icon).
    static float buttonHeight();
    /// Where the k-th button (from 0) of a screen `width` wide stands: centred, b × k below the
    /// first, whose top edge is 70 below the window's top.
    static eng::Vec2 listPosition(int k, float width);

  protected:
    /// Puts `item` into the screen's menu as its k-th button, with `tag`.
    void addListButton(eng::MenuItem* item, int k, int tag);
    eng::Menu* listMenu() const;
    /// The hub showing this screen, or null.
    static HubContext* hub();
    static void playBtnPush();
    /// iPhone and iPad carry a few buttons of their own; the desktop counts as Android.
    static bool isApplePlatform();
};
