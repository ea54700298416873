/*
 * Drives the menu screens as a player would: it finds nodes by type and tag, taps them and runs
 * frames so that the result takes effect. The lookups start from hub(), which asks the game
 * controller for the running scene each time, so nothing found is kept between calls. The alert
 * helpers build on each other: openAlert() finds an alert, alertText() reads it and answerAlert()
 * presses one of its buttons. The last two functions put a test on its own copy of the assets.
 */
#include "support/MenuFixture.h"

#include "app/GameController.h"
#include "data/GameModel.h"
#include "data/MasterDataSeeder.h"
#include "desktop/app/AutoplayBot.h"
#include "desktop/app/InputScript.h"
#include "engine/io/FileUtils.h"
#include "engine/render/BMFontConfiguration.h"
#include "engine/render/LabelBMFont.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "menu/ArmLayer.h"
#include "menu/MenuScene.h"
#include "menu/PlayerStateBox.h"
#include "menu/StartBtn.h"
#include "menu/StartLayer.h"
#include "menu/TabBtn.h"
#include "menu/TarnAlertView.h"

namespace testsupport {

MenuScene* MenuFixture::startHub() {
    eng::Scene* scene = MenuScene::scene();
    auto* director = eng::Director::getInstance();
    // Only the first scene of a test is started with runWithScene(); once one is running, the new
    // hub takes its place.
    if (director->getRunningScene()) {
        director->replaceScene(scene);
    } else {
        director->runWithScene(scene);
    }
    // The replacement, then the 0.01 s state check.
    frames(3);
    return hub();
}

MenuScene* MenuFixture::hub() const {
    return dynamic_cast<MenuScene*>(GameController::sharedInstance()->getRunningScene());
}

StartLayer* MenuFixture::startLayer() const {
    MenuScene* menu = hub();
    return menu ? dynamic_cast<StartLayer*>(menu->getModalLayer()) : nullptr;
}

// Each lookup starts only if the one before it found something, so a missing layer, menu or button
// ends in null.
StartBtn* MenuFixture::startButton(int menuTag) const {
    StartLayer* layer = startLayer();
    eng::Node* menu = layer ? layer->getChildByTag(menuTag) : nullptr;
    return menu ? dynamic_cast<StartBtn*>(menu->getChildByTag(StartLayer::kTagStartBtn)) : nullptr;
}

TabBtn* MenuFixture::tab(int tabBtnIndex) const {
    MenuScene* menu = hub();
    eng::Node* tabs = menu ? menu->getChildByTag(MenuScene::kTagTabMenu) : nullptr;
    if (!tabs) return nullptr;
    for (const auto& child : tabs->getChildren()) {
        auto* tab = dynamic_cast<TabBtn*>(child.get());
        if (tab && tab->getTabBtnIndex() == tabBtnIndex) return tab;
    }
    return nullptr;
}

ArmLayer* MenuFixture::armLayer() const {
    MenuScene* menu = hub();
    return menu ? dynamic_cast<ArmLayer*>(menu->getModalLayer()) : nullptr;
}

// The assertions leave only this function, so a calling test goes on after a failure unless it
// checks for one.
void MenuFixture::playArmTutorial() {
    ArmLayer* layer = armLayer();
    ASSERT_NE(layer, nullptr) << "the weapon tab is not open";
    // Each step: its alert, then the only usable button (none after the last alert).
    while (TarnAlertView* alert = openAlert(layer)) {
        // Read before the alert is answered and the button tapped, so that the check at the end of
        // the round compares with the old value. Starting at 5, the tap has to raise "Tutorial"
        // above 5. At 7 the loop ends once the alert is answered, without looking for a button.
        const int64_t step = GameModel::getSPValue("Tutorial");
        answerAlert(alert, TarnAlertView::kOkButtonTag);
        if (step == 7) break;
        eng::Node* menu = layer->getChildByTag(ArmLayer::kTagTutorialMenu);
        ASSERT_NE(menu, nullptr) << "no free button at tutorial step " << step;
        // With exactly one child, front() below is certain to be the free button.
        ASSERT_EQ(menu->getChildrenCount(), 1u);
        tapNode(menu->getChildren().front().get());
        frames(1);
        ASSERT_GT(GameModel::getSPValue("Tutorial"), step) << "the free button did not advance";
    }
}

TarnAlertView* MenuFixture::openAlert(eng::Node* host) {
    if (!host) return nullptr;
    TarnAlertView* found = nullptr;
    for (const auto& child : host->getChildren()) {
        auto* alert = dynamic_cast<TarnAlertView*>(child.get());
        // A later match overwrites an earlier one, so of several visible alerts the last in child
        // order is returned. Only direct children of the host are looked at.
        if (alert && alert->isVisible()) found = alert;
    }
    return found;
}

std::string MenuFixture::alertText(TarnAlertView* alert) {
    eng::Node* picture = alert ? alert->getChildByTag(TarnAlertView::kPictureTag) : nullptr;
    if (!picture) return "";
    for (const auto& child : picture->getChildren()) {
        if (auto* label = dynamic_cast<eng::LabelBMFont*>(child.get())) return label->getString();
    }
    return "";
}

void MenuFixture::answerAlert(TarnAlertView* alert, int buttonTag) {
    ASSERT_NE(alert, nullptr) << "no alert to answer";
    // Half a second is 30 frames at 1/60 s.
    step(0.5);
    eng::Node* picture = alert->getChildByTag(TarnAlertView::kPictureTag);
    ASSERT_NE(picture, nullptr);
    eng::Node* menu = picture->getChildByTag(TarnAlertView::kMenuTag);
    ASSERT_NE(menu, nullptr);
    eng::Node* button = menu->getChildByTag(buttonTag);
    ASSERT_NE(button, nullptr) << "the alert has no button " << buttonTag;
    tapNode(button);
    frames(2);
}

void MenuFixture::playHubWithBot(double limit) {
    embervale::desktop::AutoplayBot bot;
    auto* director = eng::Director::getInstance();
    // The loop stops as soon as the heart count differs from this value, or when the simulated
    // time reaches the limit.
    const int64_t hearts = GameModel::getPPValue("Heart");
    for (double t = 0; t < limit && GameModel::getPPValue("Heart") == hearts; t += kFrame) {
        // The bot is given the time that the frame run next will reach, so its input is delivered
        // ahead of that frame.
        bot.update(director->getTotalTime() + kFrame, embervale::desktop::InputScript::deliver);
        frames(1);
    }
}

std::string MenuFixture::labelText(const eng::Node* node) {
    auto* label = dynamic_cast<const eng::LabelBMFont*>(node);
    return label ? label->getString() : "";
}

std::string MenuFixture::jewelsShown() const {
    eng::Node* box = hub()->getChildByTag(MenuScene::kTagStateBox);
    std::string shown;
    // The jewel count is the second child with its tag (the level label comes first).
    int seen = 0;
    for (const auto& child : box->getChildren()) {
        // The counter goes up only for children with the jewel tag, because && skips it for the
        // others. The level label makes it 1, and the jewel count makes it 2 and is read.
        if (child->getTag() == PlayerStateBox::kTagJewels && ++seen == 2)
            shown = labelText(child.get());
    }
    return shown;
}

std::filesystem::path MenuFixture::copyAssets() {
    const std::filesystem::path root = std::filesystem::path(dataDir()) / "assets";
    // The recursive copy reports an error on files that already exist, so an earlier copy is
    // removed first. This also drops whatever damage a test did to it.
    std::filesystem::remove_all(root);
    std::filesystem::copy(EMBERVALE_ASSET_DIR, root, std::filesystem::copy_options::recursive);
    return root;
}

void MenuFixture::useAssets(const std::filesystem::path& root) {
    // The cached frames, textures and fonts are dropped before the root changes, as they came from
    // the old one. The preload comes last so that it reads from the new root.
    eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
    eng::TextureCache::getInstance()->removeAllTextures();
    eng::BMFontConfiguration::purgeCache();
    eng::FileUtils::getInstance()->setAssetRoot(root.string());
    MasterDataSeeder::preloadMedia();
}

}  // namespace testsupport
