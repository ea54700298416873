#pragma once
// A menu fixture for the online screens: the game's API root pointed at a loopback server of
// the test, frames run until the answers in flight have been delivered, the treasure screen
// opened on the hub, and its rows found by their caption.
#include <string>

#include "support/MenuFixture.h"

class SettingTeasureLayer;
namespace eng {
class MenuItem;
class Node;
}  // namespace eng

namespace testsupport {

class OnlineFixture : public MenuFixture {
  protected:
    /// Every API call goes to `rootUrl` (ending in "/").
    static void pointApiAt(const std::string& rootUrl);
    /// Runs frames until no request is in flight (or `maxSeconds` of real time have passed);
    /// false on the time limit.
    bool awaitNetwork(double maxSeconds = 15);
    /// Starts the hub, lets its state check's answers arrive and opens the treasure screen.
    SettingTeasureLayer* openTreasure();
    SettingTeasureLayer* treasure() const;
    /// The list's menu (inside the scroll view), or null while the list is removed.
    eng::Node* listMenu() const;
    /// The rows of the treasure list, top to bottom, as their caption texts.
    std::vector<std::string> rowTexts() const;
    /// The row whose caption contains `text`, or null.
    eng::MenuItem* rowWithText(const std::string& text) const;
    /// Taps the row whose caption contains `text` (fails the test when there is none).
    void tapRow(const std::string& text);
    /// Answers the alert shown on the treasure screen (or its dialog) with OK; its message.
    std::string okTreasureAlert();

    static int64_t jewels();
};

}  // namespace testsupport
