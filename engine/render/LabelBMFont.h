#pragma once
// A text node in an AngelCode bitmap font: UTF-8 text, optional wrapping width (at spaces, or
// between any two characters when asked), line alignment, anchor (0.5, 0.5), content size from
// the laid-out text. Its own colour and opacity tint the glyphs.
//
// updateLabel() is the layout step. It runs after every change of text, font, width, alignment
// or scale; subclasses override it (calling LabelBMFont::updateLabel() first) to react to the
// new content size, e.g. to squeeze themselves into a width limit.
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/BMFontConfiguration.h"
#include "engine/render/TextLayout.h"
#include "engine/scene/Node.h"

namespace eng {

class LabelBMFont : public Node {
public:
    /// An empty label without a font (set one with setFntFile).
    static LabelBMFont* create();
    /// Null when the font file or its page picture is missing (logged).
    static LabelBMFont* create(const std::string& text, const std::string& fntFile,
                               float width = 0, TextAlignment alignment = TextAlignment::Left,
                               const Vec2& imageOffset = Vec2());

    bool init() override;
    virtual bool initWithString(const std::string& text, const std::string& fntFile,
                                float width = 0, TextAlignment alignment = TextAlignment::Left,
                                const Vec2& imageOffset = Vec2());

    virtual void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    /// Switches the font; false (the label unchanged) when it cannot be loaded.
    bool setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return fntFile_; }
    /// Wrapping width in design units; 0 lays every line out at its natural width.
    void setWidth(float width);
    float getWidth() const { return width_; }
    void setAlignment(TextAlignment alignment);
    TextAlignment getAlignment() const { return alignment_; }
    /// Allows line breaks between any two characters (texts without spaces, e.g. Japanese).
    void setLineBreakWithoutSpace(bool anywhere);
    bool getLineBreakWithoutSpace() const { return breakAnywhere_; }

    void setScale(float scale) override;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;

    /// The layout step (see the header comment).
    virtual void updateLabel();
    /// The glyphs as last laid out (label space, y up).
    const TextLayoutResult& getLayout() const { return layout_; }
    BMFontConfiguration* getConfiguration() const { return font_.get(); }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    std::string text_;
    std::string fntFile_;
    RefPtr<BMFontConfiguration> font_;
    float width_ = 0;
    TextAlignment alignment_ = TextAlignment::Left;
    bool breakAnywhere_ = false;
    Vec2 imageOffset_;
    TextLayoutResult layout_;
};

}  // namespace eng
