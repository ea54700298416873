/*
 * Lets a test use the treasure screen against a server of its own. Requests finish in real time
 * while the game advances in fixed frames, so awaitNetwork() alternates between waiting for
 * answers and running frames. The row helpers all start from treasure() and listMenu(), which look
 * the screen up afresh on each call and give null when it is not there.
 */
#include "support/OnlineFixture.h"

#include <algorithm>
#include <chrono>

#include "app/GameSettings.h"
#include "data/GameModel.h"
#include "engine/net/HttpClient.h"
#include "engine/render/LabelBMFont.h"
#include "engine/ui/MenuItem.h"
#include "menu/MenuEx.h"
#include "menu/MenuScene.h"
#include "menu/ScrollViewEx.h"
#include "menu/TarnAlertView.h"
#include "treasure/SettingTeasureLayer.h"

namespace testsupport {

void OnlineFixture::pointApiAt(const std::string& rootUrl) {
    GameSettings::getInstance().setApiRootUrl(rootUrl);
}

bool OnlineFixture::awaitNetwork(double maxSeconds) {
    auto* http = eng::HttpClient::getInstance();
    // The limit is measured on the steady clock, because game time moves only when frames are run.
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(static_cast<int>(maxSeconds * 1000));
    while (http->pendingCount() > 0) {
        if (std::chrono::steady_clock::now() > until) return false;
        // Waits at most 20 ms at a time, so frames keep running and the deadline is checked again
        // even when no answer comes.
        http->waitForResponses(1, std::chrono::milliseconds(20));
        frames(1);
    }
    // Success takes at least one frame, even when nothing was pending.
    frames(1);
    return true;
}

SettingTeasureLayer* OnlineFixture::openTreasure() {
    GameModel::setSPValue("Tutorial", 7);  // a player past the tutorial: every tab works
    MenuScene* menu = startHub();
    if (!menu) return nullptr;
    awaitNetwork();
    menu->swithLayer(kLayerStateTreasure);
    frames(1);
    return treasure();
}

SettingTeasureLayer* OnlineFixture::treasure() const {
    MenuScene* menu = hub();
    return menu ? dynamic_cast<SettingTeasureLayer*>(menu->getModalLayer()) : nullptr;
}

namespace {
// The first label among the node's children (captions sit directly on the row).
std::string captionOf(const eng::Node* row) {
    for (const auto& child : row->getChildren()) {
        if (auto* label = dynamic_cast<const eng::LabelBMFont*>(child.get()))
            return label->getString();
    }
    return "";
}
}  // namespace

eng::Node* OnlineFixture::listMenu() const {
    SettingTeasureLayer* screen = treasure();
    auto* view =
        screen ? dynamic_cast<ScrollViewEx*>(screen->getChildByTag(SettingTeasureLayer::kTagScroll))
               : nullptr;
    return view ? view->getMenu() : nullptr;
}

std::vector<std::string> OnlineFixture::rowTexts() const {
    std::vector<std::string> texts;
    eng::Node* menu = listMenu();
    if (!menu) return texts;
    std::vector<const eng::Node*> rows;
    for (const auto& child : menu->getChildren()) rows.push_back(child.get());
    // A larger y is higher on the screen, so rows at 40, 120 and 80 come out as 120, 80, 40. The
    // stable sort keeps rows of equal height in child order.
    std::stable_sort(rows.begin(), rows.end(), [](const eng::Node* a, const eng::Node* b) {
        return a->getPositionY() > b->getPositionY();
    });
    for (const eng::Node* row : rows) texts.push_back(captionOf(row));
    return texts;
}

eng::MenuItem* OnlineFixture::rowWithText(const std::string& text) const {
    eng::Node* menu = listMenu();
    if (!menu) return nullptr;
    for (const auto& child : menu->getChildren()) {
        // The search goes in child order, not from top to bottom, and the first caption containing
        // the text wins: "10" also matches "100". If that child is not a menu item the result is
        // null, and later rows are not tried.
        if (captionOf(child.get()).find(text) != std::string::npos)
            return dynamic_cast<eng::MenuItem*>(child.get());
    }
    return nullptr;
}

void OnlineFixture::tapRow(const std::string& text) {
    eng::MenuItem* row = rowWithText(text);
    ASSERT_NE(row, nullptr) << "no row showing \"" << text << "\"";
    tapNode(row);
}

// When there is no screen or alert, a text in angle brackets is returned, so a comparison with the
// expected message fails and shows the reason.
std::string OnlineFixture::okTreasureAlert() {
    SettingTeasureLayer* screen = treasure();
    if (!screen) return "<no treasure screen>";
    TarnAlertView* alert = openAlert(screen);
    // The dialog is searched only when the screen itself shows no alert.
    if (!alert && screen->getModalLayer()) alert = openAlert(screen->getModalLayer());
    if (!alert) return "<no alert>";
    // The message is read first, since answering closes the alert.
    const std::string message = alertText(alert);
    answerAlert(alert, TarnAlertView::kOkButtonTag);
    return message;
}

int64_t OnlineFixture::jewels() { return GameModel::getPPValue("Jewel"); }

}  // namespace testsupport
