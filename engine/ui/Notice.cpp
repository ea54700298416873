/*
 * Shows short messages over the running scene, either as a toast that fades and removes itself or
 * as a panel that waits for a touch or the back key. Both entry points log the text first, build a
 * layer from labels and colour boxes, and hand it to place(), which swaps it for the shown notice
 * with the same tag. A panel also holds the keypad as modal delegate from onEnter to onExit.
 */
#include "engine/ui/Notice.h"

#include <algorithm>

#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/render/LabelBMFont.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiSupport.h"

namespace eng {
namespace {

// A static inside the function is built on first use, so the name is ready whatever the order of
// start-up. Labels read it when created; changing it leaves notices already shown as they are.
std::string& fontFile() {
    static std::string font = "LevelUp.fnt";
    return font;
}

// Room around the text inside its box, in design units.
constexpr float kPadding = 8;
// The widest a toast gets; with padding on both sides its text has 296 - 16 = 280 units.
constexpr float kToastWidth = 296;
constexpr float kToastCentreY = 120;
constexpr float kPanelWidth = 290;
constexpr float kTextScale = 0.7f;
constexpr float kTitleScale = 0.9f;
// The panel's light frame around its dark box, so it stands out from the dimmed screen.
constexpr float kFrame = 2;

// Looks only in the running scene; a child of another type with this tag gives null.
Notice* shown(int tag) {
    Scene* scene = Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<Notice*>(scene->getChildByTag(tag)) : nullptr;
}

// Lines from index `from` on, with breaks only between them: {A, B, C} from 1 gives B and C. A
// start past the end gives an empty string.
std::string joined(const std::vector<std::string>& lines, size_t from) {
    std::string text;
    for (size_t i = from; i < lines.size(); ++i) {
        if (i > from) text += '\n';
        text += lines[i];
    }
    return text;
}

// Puts a fresh notice into the running scene in place of the one with the same tag.
Notice* place(Notice* notice, int tag) {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || !notice) return nullptr;
    // The new notice is already built here, so one that failed to build returned above and left
    // the old one showing. Closing first keeps one notice per tag.
    if (Notice* old = shown(tag)) old->close();
    scene->addChild(notice, Notice::kZOrder, tag);
    return notice;
}

}  // namespace

void Notice::setFont(const std::string& fntFile) { fontFile() = fntFile; }
const std::string& Notice::getFont() { return fontFile(); }

Notice* Notice::show(const std::string& text) {
    ENG_LOGI("Notice: %s", text.c_str());
    if (!Director::getInstance()->getRunningScene()) return nullptr;
    return place(createInitialized<Notice>([&](Notice* n) { return n->initToast(text); }),
                 kToastTag);
}

Notice* Notice::showPanel(const std::vector<std::string>& lines, const std::string& hint) {
    for (const std::string& line : lines) ENG_LOGI("Notice: %s", line.c_str());
    if (!Director::getInstance()->getRunningScene()) return nullptr;
    return place(createInitialized<Notice>([&](Notice* n) { return n->initPanel(lines, hint); }),
                 kPanelTag);
}

Notice* Notice::currentToast() { return shown(kToastTag); }
Notice* Notice::currentPanel() { return shown(kPanelTag); }

Notice::Notice() { ++alive_; }

Notice::~Notice() { --alive_; }

LabelBMFont* Notice::addText(const std::string& text, float scale, float width) {
    // The wrap width is in the label's own units, before scaling: 280 / 0.7 = 400, which shows as
    // 280.
    LabelBMFont* label =
        LabelBMFont::create(text, fontFile(), width / scale, TextAlignment::Center);
    if (!label) {
        ENG_LOGW("Notice: the font %s cannot be loaded; the notice is only in the log",
                 fontFile().c_str());
        return nullptr;
    }
    label->setScale(scale);
    return label;
}

bool Notice::initToast(const std::string& text) {
    if (!Layer::init()) return false;
    text_ = text;
    LabelBMFont* label = addText(text, kTextScale, kToastWidth - 2 * kPadding);
    if (!label) return false;
    const Size win = getContentSize();
    // The content size ignores the label's own scale, so it is applied by hand. Text 100 units
    // wide shows as 70 and gets a box of 70 + 16 = 86.
    const Size textSize(label->getContentSize().width * kTextScale,
                        label->getContentSize().height * kTextScale);
    const float boxWidth = std::min(kToastWidth, textSize.width + 2 * kPadding);
    const float boxHeight = textSize.height + 2 * kPadding;
    auto* box = LayerColor::create(Color4B(0, 0, 0, 200), boxWidth, boxHeight);
    box->setPosition((win.width - boxWidth) / 2, kToastCentreY - boxHeight / 2);
    addChild(box);
    label->setPosition(win.width / 2, kToastCentreY);
    addChild(label);
    // Each part fades on its own (a node's opacity is its own), then the notice goes.
    for (Node* part : {static_cast<Node*>(box), static_cast<Node*>(label)}) {
        part->runAction(
            Sequence::create(DelayTime::create(kShowSeconds), FadeOut::create(kFadeSeconds)));
    }
    // This wait equals the parts' delay plus fade, so the notice goes only when both have faded.
    runAction(
        Sequence::create(DelayTime::create(kShowSeconds + kFadeSeconds), RemoveSelf::create(true)));
    return true;
}

bool Notice::initPanel(const std::vector<std::string>& lines, const std::string& hint) {
    if (!Layer::init()) return false;
    panel_ = true;
    text_ = joined(lines, 0);
    const Size win = getContentSize();
    const float inner = kPanelWidth - 2 * kPadding;
    LabelBMFont* title = addText(lines.empty() ? std::string() : lines[0], kTitleScale, inner);
    LabelBMFont* body = addText(joined(lines, 1), kTextScale, inner);
    LabelBMFont* foot = addText(hint, kTextScale, inner);
    if (!title || !body || !foot) return false;
    auto height = [](LabelBMFont* label, float scale) {
        return label->getContentSize().height * scale;
    };
    const float titleH = height(title, kTitleScale);
    // A panel with a single line counts no body height, whatever its empty label measures; the
    // hint is treated likewise.
    const float bodyH = lines.size() > 1 ? height(body, kTextScale) : 0;
    const float footH = hint.empty() ? 0 : height(foot, kTextScale);
    // Four paddings: above the title, under it, under the body and under the hint. Heights 30, 60
    // and 20 give 110 + 32 = 142. The cap leaves 10 units free above and below.
    const float boxHeight = std::min(win.height - 20, titleH + bodyH + footH + 4 * kPadding);
    addChild(LayerColor::create(Color4B(0, 0, 0, 150), win.width, win.height));
    auto* box = LayerColor::create(Color4B(20, 20, 40, 235), kPanelWidth, boxHeight);
    const float bottom = (win.height - boxHeight) / 2;
    box->setPosition((win.width - kPanelWidth) / 2, bottom);
    auto* frame = LayerColor::create(Color4B(210, 210, 230, 255), kPanelWidth + 2 * kFrame,
                                     boxHeight + 2 * kFrame);
    // Shifted by the rim and larger by twice that, the frame shows evenly on all sides once the
    // box, added after it, covers its middle.
    frame->setPosition(box->getPosition() - Vec2(kFrame, kFrame));
    addChild(frame);
    addChild(box);
    // The upper edge of the next text, moving down. In the 142 example, measured from the box's
    // bottom, it starts at 134, the title centres at 119, the body at 66 and the hint at 18.
    float top = bottom + boxHeight - kPadding;
    title->setPosition(win.width / 2, top - titleH / 2);
    addChild(title);
    top -= titleH + kPadding;
    body->setPosition(win.width / 2, top - bodyH / 2);
    addChild(body);
    foot->setPosition(win.width / 2, bottom + kPadding + footH / 2);
    addChild(foot);
    // Only a panel turns on touches and keys; a toast leaves both alone.
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    return true;
}

void Notice::close() {
    // A second close does nothing. Removal comes last because it may free this notice, so no
    // member may be used after it.
    if (closing_) return;
    closing_ = true;
    stopAllActions();
    if (getParent()) removeFromParentAndCleanup(true);
}

// A panel claims a touch anywhere, not just on its box, and closes when that touch ends.
bool Notice::onTouchBegan(Touch*, Event*) { return panel_; }

void Notice::onTouchEnded(Touch*, Event*) {
    if (panel_) close();
}

void Notice::keyBackClicked() {
    if (panel_) close();
}

void Notice::onEnter() {
    Layer::onEnter();
    // Taken on entry rather than in initPanel, so a panel that never reaches a scene does not hold
    // the keys.
    if (panel_) Director::getInstance()->getKeypadDispatcher()->setModalDelegate(this);
}

void Notice::onExit() {
    KeypadDispatcher* keys = Director::getInstance()->getKeypadDispatcher();
    // Gives the keys back only if this notice still holds them; a delegate set since then stays.
    if (keys->getModalDelegate() == this) keys->setModalDelegate(nullptr);
    Layer::onExit();
}

}  // namespace eng
