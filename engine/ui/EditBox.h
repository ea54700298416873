#pragma once
// A one-box text field: a nine-slice background, the text (or a placeholder) in a bitmap font
// and colour, a caret while editing. A tap on the box starts editing; the host then feeds typed
// text through insertText/deleteBackward/returnKey (on the desktop from SDL text input; see
// desktop/app/TextInputRouter). The maximum length counts characters (UTF-8 code points), not
// bytes. The delegate hears when editing begins and ends, every change of the text and the
// return key. Touches register at kMenuHandlerPriority, swallowing, like a button.
#include <functional>
#include <string>

#include "engine/scene/Layer.h"

namespace eng {

class EditBox;
class LabelBMFont;
class Scale9Sprite;

class EditBoxDelegate {
  public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* editBox) { (void)editBox; }
    /// Editing ended (return key on a single-line box, a tap elsewhere, the box leaving).
    virtual void editBoxEditingDidEnd(EditBox* editBox) { (void)editBox; }
    /// The user changed the text (typing, deleting); `text` is the new text.
    virtual void editBoxTextChanged(EditBox* editBox, const std::string& text) {
        (void)editBox;
        (void)text;
    }
    /// The return key was pressed (after editBoxEditingDidEnd on a single-line box).
    virtual void editBoxReturn(EditBox* editBox) = 0;
};

class EditBox : public Layer {
  public:
    /// Every mode but Any is a single line; Numeric, Decimal and PhoneNumber also refuse
    /// characters such a keyboard lacks.
    enum class InputMode { Any, EmailAddress, Numeric, PhoneNumber, Url, Decimal, SingleLine };
    /// Password shows one '*' per character; the others only matter to phone keyboards.
    enum class InputFlag {
        Password,
        Sensitive,
        InitialCapsWord,
        InitialCapsSentence,
        InitialCapsAllCharacters
    };
    /// What the return key of a phone keyboard reads; the desktop's is always Enter.
    enum class KeyboardReturnType { Default, Done, Send, Search, Go };

    /// A box of `size` units on the nine-slice picture `backgroundFile` (may be empty for none).
    /// Null when the picture is missing.
    static EditBox* create(const Size& size, const std::string& backgroundFile);
    static EditBox* create(const Size& size, Scale9Sprite* background);
    bool initWithSizeAndBackground(const Size& size, Scale9Sprite* background);

    /// Replaces the text without telling the delegate; cut to the maximum length.
    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }

    /// `fontName` is a bitmap font file (".fnt"); any other name (a phone's system font, e.g.
    /// "HiraKakuProN-W3") uses the default font set with setDefaultFontFile. The text is scaled
    /// so its line is `fontSize` units high.
    void setFont(const std::string& fontName, float fontSize);
    void setFontColor(const Color3B& color);
    const Color3B& getFontColor() const { return fontColor_; }
    void setPlaceholderFontColor(const Color3B& color);
    /// The bitmap font used for system font names. Set once at start-up.
    static void setDefaultFontFile(const std::string& fntFile);
    static const std::string& getDefaultFontFile();

    /// At most `length` characters; 0 or less means no limit.
    void setMaxLength(int length);
    int getMaxLength() const { return maxLength_; }
    void setInputMode(InputMode mode) { inputMode_ = mode; }
    InputMode getInputMode() const { return inputMode_; }
    void setInputFlag(InputFlag flag);
    void setReturnType(KeyboardReturnType type) { returnType_ = type; }
    KeyboardReturnType getReturnType() const { return returnType_; }

    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
    EditBoxDelegate* getDelegate() const { return delegate_; }

    // --- editing ---------------------------------------------------------------------
    /// Takes the keyboard (ending any other box's editing) and tells the delegate.
    void beginEditing();
    void endEditing();
    bool isEditing() const { return editingBox_ == this; }
    /// The box that has the keyboard, or null.
    static EditBox* getEditingBox() { return editingBox_; }
    /// Called with the box that takes the keyboard, or null when no box has it any more: the
    /// window host starts and stops its text input with it.
    static void setKeyboardHandler(std::function<void(EditBox* editing)> handler);

    /// Typed text (UTF-8) at the end of the text while editing: invalid bytes, characters the
    /// mode refuses and line breaks of a single-line box are dropped, and characters beyond the
    /// maximum length are cut. False when nothing was added.
    bool insertText(const std::string& utf8);
    /// Deletes the last character while editing. False when there was none.
    bool deleteBackward();
    /// The return key: a single-line box ends editing and tells the delegate; a box in mode Any
    /// takes a line break.
    void returnKey();

    /// This box when a touch beginning at `location` lies on it.
    const TouchDelegate* touchTargetAt(const Vec2& location) const override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void onExit() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    ~EditBox() override;

    /// The label showing the text or placeholder (tests and subclasses read it).
    LabelBMFont* getLabel() const { return label_.get(); }

  private:
    bool isSingleLine() const { return inputMode_ != InputMode::Any; }
    bool accepts(char32_t c) const;
    void refreshLabel();
    void applyFont();
    void setCaretVisible(bool visible);

    static EditBox* editingBox_;
    static std::function<void(EditBox*)> keyboardHandler_;

    RefPtr<Scale9Sprite> background_;
    RefPtr<LabelBMFont> label_;
    RefPtr<LabelBMFont> caret_;
    std::string text_, placeholder_;
    std::string fontFile_;  // empty: the default font
    float fontSize_ = 16;
    Color3B fontColor_ = Color3B(255, 255, 255);
    Color3B placeholderColor_ = Color3B(128, 128, 128);
    int maxLength_ = 0;
    InputMode inputMode_ = InputMode::SingleLine;
    bool password_ = false;
    KeyboardReturnType returnType_ = KeyboardReturnType::Default;
    EditBoxDelegate* delegate_ = nullptr;
    bool touchInside_ = false;
};

}  // namespace eng
