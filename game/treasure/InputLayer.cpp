#include "treasure/InputLayer.h"

#include "app/GameController.h"
#include "data/GameModel.h"
#include "data/LocalizedString.h"
#include "engine/actions/CallFunc.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/LabelBMFont.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Menu.h"
#include "menu/HubContext.h"
#include "menu/LabelOnBtn.h"

namespace {

const char* const kFont = "LevelUp.fnt";

void playEffect(const char* file) { eng::AudioEngine::getInstance()->playEffect(file); }

}  // namespace

InputLayer* InputLayer::create() { return eng::createWithInit<InputLayer>(); }

bool InputLayer::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const float w = win.width;
    const float h = win.height;

    if (auto* veil = eng::LayerColor::create(eng::Color4B(0, 0, 0, 100), w, h)) addChild(veil);
    if (auto* box = eng::Sprite::create("Box_InputBox.png")) {
        box->setPosition(0.5f * w, 0.65f * h);
        addChild(box, 1, kTagBox);
    }
    if (auto* label =
            eng::LabelBMFont::create(LocalizedString("INVITATION_ID_INPUT_LBL", nullptr), kFont)) {
        label->setPosition(0.5f * w, 0.75f * h);
        addChild(label, 2, kTagLabel);
    }
    // The phone's system font "HiraKakuProN-W3" stands for the game's bitmap font with Latin
    // and Japanese glyphs; this dialog holds the game's only edit box.
    if (eng::EditBox::getDefaultFontFile().empty()) eng::EditBox::setDefaultFontFile(kFont);
    eng::EditBox* edit = eng::EditBox::create(eng::Size(160, 30), "Box_EditBox.png");
    if (!edit) return false;
    edit->setPosition(0.5f * w, 0.6f * h);
    edit->setFontColor(eng::Color3B(255, 255, 255));
    edit->setFont("HiraKakuProN-W3", 16);
    edit->setMaxLength(kMaxIdLength);
    edit->setInputMode(eng::EditBox::InputMode::SingleLine);
    edit->setReturnType(eng::EditBox::KeyboardReturnType::Done);
    edit->setDelegate(this);
    addChild(edit, 2, kTagEditBox);

    eng::Menu* menu = eng::Menu::create();
    if (!menu) return false;
    menu->setPosition(0, 0);
    addChild(menu, 0, kTagMenu);
    LabelOnBtn* send =
        LabelOnBtn::create("Box_SendBtn.png", LocalizedString("INVITATION_ID_INPUT_POST", nullptr),
                           this, &InputLayer::sendId);
    LabelOnBtn* back = LabelOnBtn::create("Box_CloseBtn.png", LocalizedString("MENU_BACK", nullptr),
                                          this, &InputLayer::close);
    if (!send || !back) return false;
    send->setPosition(0.5f * w, 170);
    back->setPosition(0.5f * w, 90);
    menu->addChild(send, 0, kSendButton);
    menu->addChild(back, 0, kCloseButton);
    return true;
}

void InputLayer::onEnter() {
    // Served just before the screen it covers, claiming every touch; the edit box is served
    // before the dialog itself so that a tap on it still starts editing.
    auto* parent = dynamic_cast<eng::Layer*>(getParent());
    setTouchPriority((parent ? parent->getTouchPriority() : 0) - 1);
    setTouchMode(eng::TouchMode::OneByOne);
    setTouchEnabled(true);
    if (eng::EditBox* edit = getEditBox()) edit->setTouchPriority(getTouchPriority() - 2);
    eng::Layer::onEnter();
}

bool InputLayer::onTouchBegan(eng::Touch*, eng::Event*) { return true; }

eng::EditBox* InputLayer::getEditBox() {
    return dynamic_cast<eng::EditBox*>(getChildByTag(kTagEditBox));
}

void InputLayer::sendId(eng::Ref*) {
    if (sent_) return;
    playEffect("System_BtnPush.wav");
    if (auto* menu = dynamic_cast<eng::Menu*>(getChildByTag(kTagMenu))) menu->setEnabled(false);
    eng::EditBox* edit = getEditBox();
    if (edit) {
        edit->endEditing();
        edit->setTouchEnabled(false);
    }
    sent_ = true;
    GameController::sharedInstance()->requestSendIdResult(edit ? edit->getText().c_str() : "",
                                                          this);
}

void InputLayer::sendIdResult(bool success, int jewels, const std::string& message) {
    if (!sent_) {
        ENG_LOGI("InputLayer: an invitation answer came while none was waiting; dropped");
        return;
    }
    sent_ = false;
    if (success) {
        playEffect("System_Alert.wav");
        // The jewels and the mark that the invitation was used are one credit.
        PlayerAction credit("the invitation's jewels");
        GameModel::addPPValue("Jewel", jewels);
        GameModel::setSPValue("Invitation", 1);
        credit.end();
        if (HubContext* hub = runningHub()) hub->stateUpdate();
    }
    // The alert is the dialog's child, so the dialog outlives it: the action need not (and
    // must not, or the two would keep each other alive) hold a reference to the dialog.
    GameController::sharedInstance()->showAlert(eng::CallFunc::create([this] { close(); }), nullptr,
                                                this, message, 1);
}

void InputLayer::close(eng::Ref*) {
    playEffect("System_BtnPush.wav");
    eng::RefPtr<InputLayer> keep(this);
    if (auto* screen = dynamic_cast<InvitationDialogHost*>(getParent())) screen->installBtn();
    removeFromParentAndCleanup(true);
}

void InputLayer::editBoxTextChanged(eng::EditBox*, const std::string& text) {
    ENG_LOGD("InputLayer: typed \"%s\"", text.c_str());
}

void InputLayer::editBoxReturn(eng::EditBox*) {}
