#include "menu/TarnAlertView.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "app/GameController.h"
#include "app/ScreenInterfaces.h"
#include "engine/actions/FiniteTimeAction.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/LabelBMFont.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/MenuItemSprite.h"

namespace {

constexpr const char* kPicture = "AlertView.png";
constexpr const char* kButtonPicture = "AlertViewBtn.png";
constexpr const char* kFont = "LevelUp.fnt";
constexpr const char* kPushSound = "System_BtnPush.wav";
constexpr uint8_t kVeilOpacity = 100;
constexpr uint8_t kPressedOpacity = 155;
constexpr float kOpenStep = 0.15f;
// The message: wrapped at this share of the picture's width, its top at this share of its
// height, drawn at this scale unless it must shrink to end this far above the buttons.
constexpr float kMessageWidth = 0.8f;
constexpr float kMessageTop = 0.85f;
constexpr float kMessageScale = 0.9f;
// Clear space between the message's last line and the buttons, so that even a long message
// stands apart from them.
constexpr float kMessageGap = 10.0f;

// The pictures' sizes in pixels, for the plain boxes that stand in for them.
constexpr int kPictureWide = 560, kPictureHigh = 400;
constexpr int kButtonWide = 220, kButtonHigh = 80;

// A damaged install tells the player what is damaged through an alert: when the alert's own
// picture cannot be shown, a plain box of its size stands in (logged once per picture), so the
// message and its buttons still appear.
eng::Sprite* pictureOrPlainBox(const char* file, int wide, int high, eng::Color4B color) {
    if (eng::Sprite* picture = eng::Sprite::create(file)) return picture;
    static std::set<std::string> told;
    if (told.insert(file).second) {
        ENG_LOGE("TarnAlertView: the picture %s cannot be shown; a plain box stands in", file);
    }
    SDL_Surface* pixels =
        SDL_CreateRGBSurfaceWithFormat(0, wide, high, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!pixels) return nullptr;
    SDL_FillRect(pixels, nullptr, SDL_MapRGBA(pixels->format, color.r, color.g, color.b, color.a));
    eng::Texture2D* texture =
        eng::Texture2D::createWithSurface(pixels, std::string(file) + " (plain box)");
    return texture ? eng::Sprite::createWithTexture(texture) : nullptr;
}

// One alert button: the button picture (dimmed while pressed) with its word centred on it.
void addButton(eng::Menu* menu, const char* word, int tag, const eng::Vec2& position, float scale,
               std::function<void()> press) {
    auto callback = [press](eng::Ref*) { press(); };
    eng::MenuItemSprite* button =
        eng::MenuItemImage::create(kButtonPicture, kButtonPicture, callback);
    if (!button) {
        const eng::Color4B box(90, 60, 30, 255);
        button = eng::MenuItemSprite::create(
            pictureOrPlainBox(kButtonPicture, kButtonWide, kButtonHigh, box),
            pictureOrPlainBox(kButtonPicture, kButtonWide, kButtonHigh, box), nullptr, callback);
    }
    if (!button) {
        ENG_LOGE("TarnAlertView: the button picture %s is missing; no %s button", kButtonPicture,
                 word);
        return;
    }
    if (eng::Node* pressed = button->getSelectedImage()) pressed->setOpacity(kPressedOpacity);
    const eng::Size size = button->getContentSize();
    if (eng::LabelBMFont* label = eng::LabelBMFont::create(word, kFont)) {
        label->setPosition(size.width / 2, size.height / 2);
        button->addChild(label);
    }
    button->setPosition(position);
    button->setScale(scale);
    menu->addChild(button, 0, tag);
}

}  // namespace

namespace {

// The alert box as GameController::showAlert's presenter.
class AlertBox final : public AlertPresenter {
  public:
    bool presentAlert(eng::FiniteTimeAction* okAction, eng::FiniteTimeAction* cancelAction,
                      eng::Layer* parent, const std::string& message, int alertType,
                      int z) override {
        TarnAlertView* alert =
            TarnAlertView::create(okAction, cancelAction, parent, message, alertType);
        if (!alert) return false;  // the alert has logged what is missing
        const eng::Size win = eng::Director::getInstance()->getWinSize();
        alert->setPosition(win.width / 2, win.height / 2);
        parent->addChild(alert, z);
        alert->show();
        return true;
    }
};

AlertBox& alertBox() {
    static AlertBox box;
    return box;
}

// Registered as the program starts, so that every alert of a program that holds the box shows;
// the hub's registration does it again for the game.
const bool kAlertBoxRegistered = (TarnAlertView::registerAsAlertPresenter(), true);

}  // namespace

void TarnAlertView::registerAsAlertPresenter() { GameController::setAlertPresenter(&alertBox()); }

TarnAlertView* TarnAlertView::create(eng::FiniteTimeAction* okAction,
                                     eng::FiniteTimeAction* cancelAction, eng::Layer* hostLayer,
                                     const std::string& message, int alertType) {
    return eng::createWithInit<TarnAlertView>(okAction, cancelAction, hostLayer, message,
                                              alertType);
}

bool TarnAlertView::init(eng::FiniteTimeAction* okAction, eng::FiniteTimeAction* cancelAction,
                         eng::Layer* hostLayer, const std::string& message, int alertType) {
    if (!eng::Layer::init()) return false;
    hostLayer_ = hostLayer;
    okAction_ = okAction;
    cancelAction_ = cancelAction;

    const eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::LayerColor* veil =
        eng::LayerColor::create(eng::Color4B(0, 0, 0, kVeilOpacity), win.width, 3 * win.height);
    veil->setPosition(-0.5f * win.width, -win.height);
    addChild(veil, 0);

    eng::Sprite* picture =
        pictureOrPlainBox(kPicture, kPictureWide, kPictureHigh, eng::Color4B(40, 30, 20, 240));
    if (!picture) {
        ENG_LOGE("TarnAlertView: the alert picture %s is missing; the alert is not shown",
                 kPicture);
        return false;
    }
    picture->setScale(0);
    addChild(picture, 0, kPictureTag);
    const eng::Size box = picture->getContentSize();

    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(0, 0);
    if (alertType == 1) {
        addButton(menu, "OK", kOkButtonTag, eng::Vec2(0.5f * box.width, 0.25f * box.height), 1.1f,
                  [this] { pressOkBtn(); });
    } else {
        addButton(menu, "OK", kOkButtonTag, eng::Vec2(0.75f * box.width, 0.24f * box.height), 1.0f,
                  [this] { pressOkBtn(); });
        addButton(menu, "CANCEL", kCancelButtonTag,
                  eng::Vec2(0.25f * box.width, 0.24f * box.height), 1.0f, [this] { pressNoBtn(); });
    }
    picture->addChild(menu, 1, kMenuTag);

    // Japanese texts have no blanks, so lines may break between any two characters.
    eng::LabelBMFont* label = eng::LabelBMFont::create(message, kFont, kMessageWidth * box.width,
                                                       eng::TextAlignment::Center);
    if (label) {
        label->setLineBreakWithoutSpace(true);
        label->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
        label->setPosition(0.5f * box.width, kMessageTop * box.height);
        label->setScale(kMessageScale);
        picture->addChild(label);
        fitMessage(*label, kMessageWidth * box.width,
                   kMessageTop * box.height - buttonsTop(*menu) - kMessageGap);
        balanceLines(*label);
    }
    return true;
}

namespace {
std::vector<TarnAlertView*>& alertsInRunningScene() {
    static std::vector<TarnAlertView*> alerts;
    return alerts;
}

void forgetAlert(TarnAlertView* alert) {
    auto& alerts = alertsInRunningScene();
    alerts.erase(std::remove(alerts.begin(), alerts.end(), alert), alerts.end());
}
}  // namespace

const std::vector<TarnAlertView*>& TarnAlertView::runningAlerts() { return alertsInRunningScene(); }

void TarnAlertView::onEnter() {
    eng::Layer::onEnter();
    alertsInRunningScene().push_back(this);
}

void TarnAlertView::onExit() {
    forgetAlert(this);
    eng::Layer::onExit();
}

// A node always exits before it goes; this only guards the list against a scene torn down
// without its exit calls.
TarnAlertView::~TarnAlertView() { forgetAlert(this); }

float TarnAlertView::buttonsTop(const eng::Node& menu) {
    float top = 0;
    for (const auto& item : menu.getChildren()) {
        const float half = 0.5f * item->getContentSize().height * std::abs(item->getScaleY());
        top = std::max(top, item->getPositionY() + half);
    }
    return top;
}

void TarnAlertView::fitMessage(eng::LabelBMFont& label, float wrapWidth, float room) {
    const float height = label.getContentSize().height;
    if (room <= 0 || height * kMessageScale <= room) return;
    // Too tall: shrink both ways by the ratio of the room to the text's height (the width-limited
    // labels' rule, on both axes so the glyphs keep their shape), and widen the wrap by the same
    // factor so the lines still span the same part of the picture. Wider lines can only mean
    // fewer of them, so the text then fits; the last line guards against rounding.
    const float scale = room / height;
    label.setWidth(wrapWidth * kMessageScale / scale);
    label.setScale(std::min(scale, room / label.getContentSize().height));
}

void TarnAlertView::balanceLines(eng::LabelBMFont& label) {
    const float widest = label.getWidth();
    const size_t lines = label.getLayout().lines.size();
    if (widest <= 0 || lines < 2) return;
    // The narrowest wrap that keeps the number of lines: the lines come out about even, and no
    // word or character is left alone on the last line.
    float lo = widest / static_cast<float>(lines), hi = widest;
    for (int i = 0; i < 12 && hi - lo > 0.5f; ++i) {
        const float mid = 0.5f * (lo + hi);
        label.setWidth(mid);
        if (label.getLayout().lines.size() > lines) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    label.setWidth(hi);
}

void TarnAlertView::show() {
    const int base = hostLayer_ ? hostLayer_->getTouchPriority() : 0;
    setTouchPriority(base - 1);
    setTouchMode(eng::TouchMode::OneByOne);
    setTouchEnabled(true);
    eng::Node* picture = getChildByTag(kPictureTag);
    if (!picture) return;
    if (auto* menu = dynamic_cast<eng::Menu*>(picture->getChildByTag(kMenuTag))) {
        menu->setTouchPriority(base - 2);
    }
    picture->runAction(eng::Sequence::create(eng::ScaleTo::create(kOpenStep, 1.1f),
                                             eng::ScaleTo::create(kOpenStep, 0.9f),
                                             eng::ScaleTo::create(kOpenStep, 1.0f)));
}

bool TarnAlertView::onTouchBegan(eng::Touch*, eng::Event*) {
    // Modal: every touch that reaches the alert's priority stops here.
    return true;
}

void TarnAlertView::pressOkBtn() { close(okAction_.get()); }

void TarnAlertView::pressNoBtn() { close(cancelAction_.get()); }

void TarnAlertView::close(eng::FiniteTimeAction* action) {
    // One press closes the alert; a second one before the removal must not run an action again.
    if (closing_) return;
    closing_ = true;
    setVisible(false);
    eng::AudioEngine::getInstance()->playEffect(kPushSound);
    if (hostLayer_ && action) {
        runAction(eng::Sequence::create(action, eng::RemoveSelf::create(true)));
    } else {
        runAction(eng::RemoveSelf::create(true));
    }
}
