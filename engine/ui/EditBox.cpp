/*
 * A text field that draws its own text and caret with bitmap-font labels, while a handler
 * installed from outside is told when to open and close the keyboard. A touch that begins and ends
 * on the box starts editing; one that begins elsewhere, or the box leaving the scene, ends it. One
 * static pointer holds the box being edited, so starting on a second box first ends the first.
 * Typed text arrives through insertText(), deleteBackward() and returnKey(), which do nothing
 * unless this box is being edited. Changes to the text, font or colours go through refreshLabel(),
 * which rebuilds what is shown and moves the caret.
 */
#include "engine/ui/EditBox.h"

#include <cstdint>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/LabelBMFont.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/UiSupport.h"

namespace eng {
namespace {
constexpr float kTextPadding = 6.0f;
constexpr float kCaretBlinkSeconds = 0.5f;
constexpr const char* kCaretTimer = "eng.EditBox.caret";

std::string& defaultFontFile() {
    static std::string file;
    return file;
}

// Counts the bytes that do not have the UTF-8 continuation form 10xxxxxx, so "é" (C3 A9) counts as
// one.
size_t countCodePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

bool endsWith(const std::string& s, const std::string& suffix) {
    // The size test comes first because the subtraction would wrap around for a string shorter
    // than the suffix.
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
}  // namespace

EditBox* EditBox::editingBox_ = nullptr;
std::function<void(EditBox*)> EditBox::keyboardHandler_;

void EditBox::setDefaultFontFile(const std::string& fntFile) { defaultFontFile() = fntFile; }
const std::string& EditBox::getDefaultFontFile() { return defaultFontFile(); }

void EditBox::setKeyboardHandler(std::function<void(EditBox*)> handler) {
    keyboardHandler_ = std::move(handler);
}

EditBox* EditBox::create(const Size& size, const std::string& backgroundFile) {
    Scale9Sprite* background = nullptr;
    if (!backgroundFile.empty()) {
        background = Scale9Sprite::create(backgroundFile);
        // A background that was asked for but cannot be made fails the whole box; only an empty
        // name gives a box without one.
        if (!background) return nullptr;
    }
    return create(size, background);
}

EditBox* EditBox::create(const Size& size, Scale9Sprite* background) {
    return createInitialized<EditBox>(
        [&](EditBox* box) { return box->initWithSizeAndBackground(size, background); });
}

bool EditBox::initWithSizeAndBackground(const Size& size, Scale9Sprite* background) {
    if (!Layer::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(size);
    if (background) {
        background_ = background;
        background->setAnchorPoint(Vec2(0, 0));
        background->setPosition(Vec2(0, 0));
        background->setContentSize(size);
        addChild(background, -1);
    }
    setTouchPriority(kMenuHandlerPriority);
    setTouchMode(TouchMode::OneByOne);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    // Comes after setContentSize(), since the labels are centred on the box's height.
    applyFont();
    return true;
}

EditBox::~EditBox() {
    if (editingBox_ == this) editingBox_ = nullptr;
}

// ---- look ----

void EditBox::applyFont() {
    // The default is read at this moment, so changing it later does not reach existing boxes until
    // their setFont() is called.
    const std::string& file = fontFile_.empty() ? defaultFontFile() : fontFile_;
    if (label_) removeChild(label_.get(), true);
    if (caret_) removeChild(caret_.get(), true);
    label_ = nullptr;
    caret_ = nullptr;
    if (file.empty()) {
        ENG_LOGW(
            "EditBox: no bitmap font set (EditBox::setDefaultFontFile); the text is not shown");
        return;
    }
    label_ = LabelBMFont::create("", file);
    caret_ = LabelBMFont::create("|", file);
    // Both labels exist or neither does: refreshLabel() tests only label_ and then uses caret_ as
    // well.
    if (!label_ || !caret_) {
        label_ = nullptr;
        caret_ = nullptr;
        return;  // the label has logged the missing font
    }
    // Scale the font so one line is fontSize_ units high.
    float lineHeight = caret_->getContentSize().height;
    // The caret is measured because its label already holds a glyph while the text label is still
    // empty. With fontSize_ 16 and a line height of 32 the scale is 0.5.
    float scale = lineHeight > 0 ? fontSize_ / lineHeight : 1.0f;
    for (LabelBMFont* label : {label_.get(), caret_.get()}) {
        label->setAnchorPoint(Vec2(0, 0.5f));
        label->setScale(scale);
        addChild(label, 1);
    }
    caret_->setColor(fontColor_);
    setCaretVisible(isEditing());
    refreshLabel();
}

void EditBox::refreshLabel() {
    if (!label_) return;
    Size size = getContentSize();
    bool showPlaceholder = text_.empty();
    std::string shown = showPlaceholder ? placeholder_
                        : password_     ? std::string(countCodePoints(text_), '*')
                                        : text_;
    label_->setString(shown);
    label_->setColor(showPlaceholder ? placeholderColor_ : fontColor_);
    label_->setPosition(Vec2(kTextPadding, size.height / 2));
    // A placeholder counts as zero width, which keeps the caret at the left padding. Text 100
    // units wide at scale 0.5 puts it at 6 + 50 = 56.
    float textWidth = showPlaceholder ? 0 : label_->getContentSize().width * label_->getScaleX();
    caret_->setPosition(Vec2(kTextPadding + textWidth, size.height / 2));
}

void EditBox::setCaretVisible(bool visible) {
    if (!caret_) return;
    caret_->setVisible(visible);
    if (!visible) {
        unschedule(kCaretTimer);
    } else if (!isScheduled(kCaretTimer)) {
        // Looks up caret_ at each call instead of capturing the label, because applyFont() may
        // have replaced it in the meantime.
        schedule([this](float) { caret_->setVisible(!caret_->isVisible()); }, kCaretTimer,
                 kCaretBlinkSeconds);
    }
}

// Replaces the text whether or not the box is being edited, without the accepts() filter and
// without telling the delegate. Only the length limit applies: with a limit of 3, "héllo" becomes
// "hél".
void EditBox::setText(const std::string& newText) {
    std::string text = newText;  // may be text_ itself
    text_.clear();
    size_t count = 0;
    for (size_t i = 0; i < text.size();) {
        char32_t c;
        if (!utf8::decodeNext(text, i, c)) continue;
        if (maxLength_ > 0 && count >= static_cast<size_t>(maxLength_)) break;
        utf8::append(text_, c);
        ++count;
    }
    refreshLabel();
}

void EditBox::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    refreshLabel();
}

void EditBox::setFont(const std::string& fontName, float fontSize) {
    // A name that is not a .fnt file selects the default font, but the size still takes effect.
    fontFile_ = endsWith(fontName, ".fnt") ? fontName : std::string();
    fontSize_ = fontSize > 0 ? fontSize : 16;
    applyFont();
}

void EditBox::setFontColor(const Color3B& color) {
    fontColor_ = color;
    if (caret_) caret_->setColor(color);
    refreshLabel();
}

void EditBox::setPlaceholderFontColor(const Color3B& color) {
    placeholderColor_ = color;
    refreshLabel();
}

void EditBox::setMaxLength(int length) {
    maxLength_ = length;
    // Zero or a negative length means no limit, so the sign is tested before the cast to size_t.
    // Text already cut does not come back when the limit is raised.
    if (maxLength_ > 0 && countCodePoints(text_) > static_cast<size_t>(maxLength_)) setText(text_);
}

void EditBox::setInputFlag(InputFlag flag) {
    password_ = flag == InputFlag::Password;
    refreshLabel();
}

// ---- editing ----

void EditBox::beginEditing() {
    if (isEditing()) return;
    // The previous box finishes first, so the keyboard handler hears null for it before it hears
    // of this one.
    if (editingBox_) editingBox_->endEditing();
    RefPtr<EditBox> keep(this);
    editingBox_ = this;
    setCaretVisible(true);
    if (keyboardHandler_) keyboardHandler_(this);
    if (delegate_) delegate_->editBoxEditingDidBegin(this);
}

void EditBox::endEditing() {
    if (!isEditing()) return;
    RefPtr<EditBox> keep(this);
    // Cleared before the handler and the delegate run, so neither finds this box still registered
    // as the edited one.
    editingBox_ = nullptr;
    setCaretVisible(false);
    if (keyboardHandler_) keyboardHandler_(nullptr);
    if (delegate_) delegate_->editBoxEditingDidEnd(this);
}

bool EditBox::accepts(char32_t c) const {
    if (c == '\n' || c == '\r') return !isSingleLine();
    if (c < 0x20 || c == 0x7F) return false;  // other control characters never
    auto digit = [&] { return c >= '0' && c <= '9'; };
    switch (inputMode_) {
        case InputMode::Numeric:
            return digit();
        case InputMode::Decimal:
            return digit() || c == '.';
        case InputMode::PhoneNumber:
            return digit() || c == '+' || c == '*' || c == '#' || c == '-' || c == ' ';
        default:
            return true;
    }
}

// Refused characters are skipped and use up no length, while reaching the limit drops the rest. In
// Numeric mode with a limit of 4, inserting "3a45" after "12" gives "1234". The delegate is called
// once per insertion, not per character.
bool EditBox::insertText(const std::string& utf8) {
    if (!isEditing()) return false;
    size_t count = countCodePoints(text_);
    bool added = false;
    for (size_t i = 0; i < utf8.size();) {
        char32_t c;
        if (!utf8::decodeNext(utf8, i, c)) continue;
        if (!accepts(c)) continue;
        if (maxLength_ > 0 && count >= static_cast<size_t>(maxLength_)) break;
        utf8::append(text_, c == '\r' ? U'\n' : c);
        ++count;
        added = true;
    }
    if (!added) return false;
    refreshLabel();
    RefPtr<EditBox> keep(this);
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
    return true;
}

bool EditBox::deleteBackward() {
    if (!isEditing() || text_.empty()) return false;
    // Steps back from the last byte to the lead byte of its character. In "aé" (61 C3 A9) it moves
    // from index 2 to 1, and the erase leaves "a".
    size_t end = text_.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) --end;
    text_.erase(end);
    refreshLabel();
    RefPtr<EditBox> keep(this);
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
    return true;
}

void EditBox::returnKey() {
    if (!isEditing()) return;
    if (!isSingleLine()) {
        // Goes through insertText() so that the length limit and the change notice apply to line
        // breaks too.
        insertText("\n");
        return;
    }
    RefPtr<EditBox> keep(this);
    // Editing ends first, so the delegate gets editBoxEditingDidEnd before editBoxReturn.
    endEditing();
    if (delegate_) delegate_->editBoxReturn(this);
}

// ---- touches ----

const TouchDelegate* EditBox::touchTargetAt(const Vec2& location) const {
    const bool onBox =
        isRunning() && isVisibleOnScreen(this) &&
        worldBounds(getNodeToWorldTransform(), getContentSize()).containsPoint(location);
    return onBox ? this : nullptr;
}

bool EditBox::onTouchBegan(Touch* touch, Event* event) {
    (void)event;
    touchInside_ = false;
    bool onBox = isRunning() && isVisibleOnScreen(this) &&
                 worldBounds(getNodeToWorldTransform(), getContentSize())
                     .containsPoint(touch->getLocation());
    if (!onBox) {
        // A tap anywhere else puts the keyboard away, and the touch goes on to others.
        endEditing();
        return false;
    }
    touchInside_ = true;
    return true;
}

void EditBox::onTouchMoved(Touch* touch, Event* event) {
    (void)event;
    // Follows the finger both ways: sliding off the box and back on before release still starts
    // editing.
    touchInside_ = worldBounds(getNodeToWorldTransform(), getContentSize())
                       .containsPoint(touch->getLocation());
}

void EditBox::onTouchEnded(Touch* touch, Event* event) {
    // Tests the release point itself, which may differ from the last reported move.
    onTouchMoved(touch, event);
    if (touchInside_) beginEditing();
    touchInside_ = false;
}

void EditBox::onTouchCancelled(Touch* touch, Event* event) {
    (void)touch;
    (void)event;
    touchInside_ = false;
}

void EditBox::onExit() {
    // Leaving the scene counts as the end of editing, so the keyboard handler and delegate are
    // told.
    endEditing();
    Layer::onExit();
}

void EditBox::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Returns before the clip rectangle is pushed, which keeps each push matched by the pop below.
    if (!isVisible()) return;
    // Text longer than the box stays inside it.
    renderer.pushClipRect(
        worldBounds(getNodeToParentTransform().then(parentToWorld), getContentSize()));
    Layer::visit(renderer, parentToWorld);
    renderer.popClipRect();
}

}  // namespace eng
