/*
 * Lays a string out in a bitmap font and draws the placed glyphs as tinted quads. Each setter
 * stores its value and then calls updateLabel(), which lays the whole text out again into layout_
 * and takes the content size from it. draw() only reads that result, so the cost of layout is paid
 * on a change and not in each frame.
 */
#include "engine/render/LabelBMFont.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Renderer.h"

namespace eng {

LabelBMFont* LabelBMFont::create() { return createWithInit<LabelBMFont>(); }

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile,
                                 float width, TextAlignment alignment, const Vec2& imageOffset) {
    auto* label = new LabelBMFont();
    if (!label->initWithString(text, fntFile, width, alignment, imageOffset)) {
        // Drops the reference made by new, since a failed label is not handed to the autorelease
        // pool.
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool LabelBMFont::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile,
                                 float width, TextAlignment alignment, const Vec2& imageOffset) {
    // The qualified call runs this class's init() even when a subclass overrides it.
    if (!LabelBMFont::init()) return false;
    // The font is loaded before the fields are assigned, so a failed load leaves text and font as
    // they were.
    BMFontConfiguration* font = BMFontConfiguration::create(fntFile);
    if (!font) return false;
    font_ = font;
    fntFile_ = fntFile;
    text_ = text;
    width_ = width;
    alignment_ = alignment;
    imageOffset_ = imageOffset;
    // Runs last because the layout reads the fields set above.
    updateLabel();
    return true;
}

void LabelBMFont::setString(const std::string& text) {
    text_ = text;
    updateLabel();
}

bool LabelBMFont::setFntFile(const std::string& fntFile) {
    BMFontConfiguration* font = BMFontConfiguration::create(fntFile);
    if (!font) return false;
    font_ = font;
    fntFile_ = fntFile;
    updateLabel();
    return true;
}

void LabelBMFont::setWidth(float width) {
    width_ = width;
    updateLabel();
}

void LabelBMFont::setAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    updateLabel();
}

void LabelBMFont::setLineBreakWithoutSpace(bool anywhere) {
    breakAnywhere_ = anywhere;
    updateLabel();
}

void LabelBMFont::setScale(float scale) {
    Node::setScale(scale);
    updateLabel();
}

void LabelBMFont::setScaleX(float scaleX) {
    Node::setScaleX(scaleX);
    updateLabel();
}

void LabelBMFont::setScaleY(float scaleY) {
    Node::setScaleY(scaleY);
    updateLabel();
}

void LabelBMFont::updateLabel() {
    // Without a font nothing can be measured, so an old layout and its size are cleared.
    if (!font_) {
        layout_ = TextLayoutResult();
        setContentSize(Size());
        return;
    }
    TextLayoutOptions options;
    options.maxWidth = width_;
    options.alignment = alignment_;
    options.breakAnywhere = breakAnywhere_;
    options.contentScale = Texture2D::contentScale();
    layout_ = TextLayout::layout(*font_, text_, options);
    setContentSize(layout_.size);
}

void LabelBMFont::draw(Renderer& renderer, const AffineTransform& toWorld) {
    if (!font_ || layout_.glyphs.empty()) return;
    const Color3B& c = getColor();
    const Color4B color(c.r, c.g, c.b, getOpacity());
    for (const PlacedGlyph& g : layout_.glyphs) {
        Texture2D* page = font_->getPageTexture(g.glyph->page);
        if (!page) continue;
        const float tw = static_cast<float>(page->getPixelsWide());
        const float th = static_cast<float>(page->getPixelsHigh());
        const Rect& r = g.glyph->rect;
        // Turns the glyph's pixel rectangle into 0..1 texture coordinates: x 64 and width 32 on a
        // page 256 wide give 0.25 to 0.375.
        const float left = r.origin.x / tw, right = (r.origin.x + r.size.width) / tw;
        const float top = r.origin.y / th, bottom = (r.origin.y + r.size.height) / th;
        Quad q;
        q.setCorners(toWorld, g.quad.getMinX(), g.quad.getMinY(), g.quad.getMaxX(),
                     g.quad.getMaxY());
        // Texture rows count downwards, so the glyph's lower corners take the larger v, which is
        // `bottom`.
        q.setUvs(left, bottom, right, top);
        q.color = color;
        renderer.drawQuad(page, q, BlendMode::Alpha);
    }
}

}  // namespace eng
