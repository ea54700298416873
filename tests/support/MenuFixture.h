#pragma once
// A headless fixture for the menu screens: the battle fixture's seeded database and in-memory
// run trace, plus helpers to open the hub, find its tabs, the stage start tab and its start
// button, and to read and answer the alerts a screen shows.
#include <filesystem>
#include <string>

#include "support/BattleFixture.h"

namespace eng {
class Node;
}
class ArmLayer;
class MenuScene;
class StartLayer;
class StartBtn;
class TabBtn;
class TarnAlertView;

namespace testsupport {

class MenuFixture : public BattleFixture {
  protected:
    /// Runs a new hub (no transition) and the frames that finish its entry (state check included).
    MenuScene* startHub();
    /// The hub when it is the top layer of the running scene, or null.
    MenuScene* hub() const;
    /// The content layer as the stage start tab, or null.
    StartLayer* startLayer() const;
    /// The start button in the tab's menu (menuTag 2) or the tutorial's menu (3), or null.
    StartBtn* startButton(int menuTag = 2) const;
    TabBtn* tab(int tabBtnIndex) const;
    /// The content layer as the weapon tab, or null.
    ArmLayer* armLayer() const;
    /// On the weapon tab at "Tutorial" 5 or 6: answers each tutorial alert and presses the free
    /// button under the arrow until the last alert is closed.
    void playArmTutorial();

    /// The newest alert shown on `host` that is still open, or null.
    static TarnAlertView* openAlert(eng::Node* host);
    /// The message of an alert.
    static std::string alertText(TarnAlertView* alert);
    /// Lets the alert finish opening, taps its button (1 OK, 2 CANCEL) and runs the frames in
    /// which it closes and runs its action.
    void answerAlert(TarnAlertView* alert, int buttonTag);

    /// Lets the autoplay bot play the hub until a run starts (a heart is spent) or `limit`
    /// seconds have passed.
    void playHubWithBot(double limit);

    /// The text of a label node (null-safe: "" for no label).
    static std::string labelText(const eng::Node* node);
    /// The jewel count the hub's player state box shows.
    std::string jewelsShown() const;

    /// A fresh copy of the shipped assets in the data folder, for a test to damage.
    std::filesystem::path copyAssets();
    /// Loads pictures, atlases and fonts again from `root`.
    static void useAssets(const std::filesystem::path& root);
};

}  // namespace testsupport
