/*
 * Builds the pause box from a small table of buttons and carries out the chosen one on the running
 * battle. Resuming and ending both act on the battle first and then take the layer away, while
 * sharing hides it briefly and leaves the pause in place. The layer keeps no state of its own and
 * finds the battle through runningBattle() at each press.
 */
#include "battle/PauseLayer.h"

#include <string>

#include "actors/BattleContext.h"
#include "app/GameController.h"
#include "battle/BattleAudio.h"
#include "battle/ScaleLabelBMFont.h"
#include "data/LocalizedString.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/LabelBMFont.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Menu.h"
#include "menu/MenuItemImageEx.h"

namespace {
constexpr int kBoxTag = 1;
constexpr int kTitleTag = 1;
constexpr int kMenuTag = 2;

// One row per button. init() turns each into a picture, a caption and a call to the handler, so a
// new button needs only a row and a handler.
struct ButtonSpec {
    const char* picture;
    float x, y;          // fractions of the window
    const char* caption;  // localisation key
    float captionX;       // fraction of the button width
    int captionTag;
    void (PauseLayer::*handler)(eng::Ref*);
};

// The share button's caption sits right of the middle at 0.6 to leave room for the icon at 0.12 of
// the width. Its tag 5 is also what init() uses to recognise it.
const ButtonSpec kButtons[] = {
    {"AlertViewBtn.png", 0.25f, 0.41f, "PAUSE_GAME_END", 0.5f, 3, &PauseLayer::pressGameEndBtn},
    {"AlertViewBtn.png", 0.75f, 0.41f, "PAUSE_GAME_RESUME", 0.5f, 4, &PauseLayer::pressResumeGameBtn},
    {"Box_TweetBtn.png", 0.5f, 0.53f, "PAUSE_TWEET", 0.6f, 5, &PauseLayer::pressTweetBtn},
};
}  // namespace

PauseLayer* PauseLayer::create() { return eng::createWithInit<PauseLayer>(); }

// Only the box is required: without its picture init() fails. The dimming, the title and single
// buttons are left out if they cannot be made.
bool PauseLayer::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size win = eng::Director::getInstance()->getWinSize();

    if (auto* dim = eng::LayerColor::create(eng::Color4B(0, 0, 0, 100), win.width, win.height)) {
        dim->setPosition(0, 0);
        addChild(dim, 0);
    }
    eng::Sprite* box = eng::Sprite::create("Box_PauseBox.png");
    if (!box) return false;
    box->setPosition(win.width / 2, win.height / 2);
    addChild(box, 1, kBoxTag);

    if (auto* title = eng::LabelBMFont::create(LocalizedString("PAUSE_TITLE", nullptr), "LevelUp.fnt",
                                               0.8f * box->getContentSize().width,
                                               eng::TextAlignment::Left)) {
        // Lets a title in a language written without spaces, such as Japanese, still wrap at 80%
        // of the box width.
        title->setLineBreakWithoutSpace(true);
        // Held by its top edge, so further lines grow downwards.
        title->setAnchorPoint(eng::Vec2(0.5f, 1));
        title->setPosition(win.width / 2, 0.65f * win.height);
        addChild(title, 1, kTitleTag);
    }

    eng::Menu* menu = eng::Menu::create({});
    // With the menu at the origin, the buttons' positions are window coordinates.
    menu->setPosition(0, 0);
    for (const ButtonSpec& spec : kButtons) {
        auto handler = spec.handler;
        // The lambda holds the layer by plain pointer. The button is a descendant of the layer, so
        // a reference back would keep both alive.
        MenuItemImageEx* button =
            MenuItemImageEx::create(spec.picture, [this, handler](eng::Ref* item) { (this->*handler)(item); });
        if (!button) continue;
        const eng::Size size = button->getContentSize();
        button->setPosition(spec.x * win.width, spec.y * win.height);
        if (auto* caption = ScaleLabelBMFont::create(LocalizedString(spec.caption, nullptr), "LevelUp.fnt",
                                                     size.width, 0.9f)) {
            // Measured inside the button, whose child the caption is, and so not in window
            // fractions.
            caption->setPosition(spec.captionX * size.width, 0.46f * size.height);
            button->addChild(caption, 1, spec.captionTag);
        }
        if (spec.captionTag == 5) {
            if (auto* icon = eng::Sprite::create("Icon_Twitter.png")) {
                icon->setPosition(0.12f * size.width, 0.5f * size.height);
                button->addChild(icon, 1);
            }
        }
        menu->addChild(button);
    }
    addChild(menu, 1, kMenuTag);
    return true;
}

void PauseLayer::pressResumeGameBtn(eng::Ref*) {
    battle::playSound("System_BtnPush.wav");
    if (BattleContext* scene = runningBattle()) scene->resumeGame();
    // Comes last because removal may destroy this layer; nothing of it is used afterwards.
    removeFromParent();
}

void PauseLayer::pressGameEndBtn(eng::Ref*) {
    battle::playSound("System_BtnPush.wav");
    // A stopped game cannot be lost, so the flag goes first for the defeat to run.
    if (BattleContext* scene = runningBattle()) {
        scene->setisGameStop(false);
        // gameOver() runs while the layer is still in place, and the layer goes whether or not a
        // battle was found.
        scene->gameOver();
    }
    removeFromParent();
}

void PauseLayer::pressTweetBtn(eng::Ref*) {
    battle::playSound("System_BtnPush.wav");
    // Hidden while the screenshot is taken, so the share shows the battle itself.
    setVisible(false);
    GameController* controller = GameController::sharedInstance();
    controller->postTweet(LocalizedString("TWEET_STR", nullptr), gameWebLink());
    // Shown again as soon as postTweet() returns, so the screenshot has to be taken within that
    // call.
    setVisible(true);
}
