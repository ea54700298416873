/*
 * Turns a whole picture, a rectangle of one or an atlas frame into a single textured quad in world
 * units. The picture's region passes through setRectInPixels, which stores it in texture pixels
 * with its rotation, trim offset and untrimmed size, and derives the content size in design units
 * from it. Drawing only reads that state: makeQuad works out corners, texture coordinates and
 * colour afresh on each call, both for draw and for a SpriteBatchNode that draws the sprite
 * itself.
 */
#include "engine/render/Sprite.h"

#include <tuple>
#include <utility>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {
// Construct, run one of the init functions, hand to the pool; null when init fails.
template <class Init>
Sprite* build(Init&& init) {
    // The new object starts with one reference. A failed init gives it up at once; otherwise the
    // autorelease pool takes it over, so a caller that wants to keep the sprite must retain it or
    // hand it to an owner that does.
    auto* sprite = new Sprite();
    if (!init(sprite)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}
}  // namespace

Sprite* Sprite::create() { return createWithInit<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
    return build([&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return build([&](Sprite* s) { return s->initWithFile(file, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return build([&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return build([&](Sprite* s) { return s->initWithTexture(texture, rect); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return build([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return build([&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

// The initialisers below call Sprite::init() by name, not through the virtual: a subclass whose
// own parameterless init() picks its picture with initWithFile/initWithSpriteFrameName would
// otherwise call itself for ever.
bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    return initWithTexture(TextureCache::getInstance()->addImage(file));
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    return initWithTexture(TextureCache::getInstance()->addImage(file), rect);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    // Tested here as well as in the overload below, because the texture's size is read before that
    // overload runs. A null from the texture cache ends here too.
    if (!texture) return false;
    return initWithTexture(texture, Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture || !Sprite::init()) return false;
    texture_ = texture;
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !Sprite::init()) return false;
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    return initWithSpriteFrame(SpriteFrameCache::getInstance()->spriteFrameByName(name));
}

void Sprite::setTexture(Texture2D* texture) {
    texture_ = texture;
    // Only a sprite that has never had a rectangle takes the whole texture. Later calls keep the
    // pixel rectangle and apply it to the new texture, whose own size makeQuad then divides by.
    if (texture && !hasRect_) setTextureRect(Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height));
}

void Sprite::setTextureRect(const Rect& rect) {
    const float s = Texture2D::contentScale();
    Rect px(rect.origin.x * s, rect.origin.y * s, rect.size.width * s, rect.size.height * s);
    // A plain rectangle belongs to no frame, so isFrameDisplayed answers false from here on.
    frame_ = nullptr;
    // Zero offset and an untrimmed size equal to the rectangle mean no trim. At a content scale of
    // 2, a rectangle 20 x 30 units is stored as 40 x 60 pixels and gives back a content size of 20
    // x 30.
    setRectInPixels(px, false, Vec2(), px.size);
}

Rect Sprite::getTextureRect() const {
    const float s = Texture2D::contentScale();
    return {rectInPixels_.origin.x / s, rectInPixels_.origin.y / s, rectInPixels_.size.width / s,
            rectInPixels_.size.height / s};
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Holds a reference for the whole call, since the frame is still read after texture_ has been
    // replaced; it then moves into frame_ without another retain.
    RefPtr<SpriteFrame> keep(frame);
    texture_ = frame->getTexture();
    setRectInPixels(frame->getRectInPixels(), frame->isRotated(), frame->getOffsetInPixels(),
                    frame->getOriginalSizeInPixels());
    frame_ = std::move(keep);
}

void Sprite::setRectInPixels(const Rect& rect, bool rotated, const Vec2& offset,
                             const Size& original) {
    rectInPixels_ = rect;
    rotated_ = rotated;
    offsetInPixels_ = offset;
    originalInPixels_ = original;
    hasRect_ = true;
    const float s = Texture2D::contentScale();
    // Uses the untrimmed size, not the kept rectangle, so animation frames trimmed differently
    // from one picture size keep the same content size and do not shift about the anchor.
    setContentSize(Size(original.width / s, original.height / s));
}

void Sprite::setBlendFunc(const BlendFunc& blend) {
    blendFunc_ = blend;
    if (blend.src == BlendFactor::SrcAlpha && blend.dst == BlendFactor::One) {
        blendMode_ = BlendMode::Additive;
    } else if (blend.dst == BlendFactor::OneMinusSrcAlpha) {
        // Only the destination factor is compared here, so any source factor paired with it passes
        // without the log line.
        blendMode_ = BlendMode::Alpha;
    } else {
        ENG_LOGW("Sprite: blend function %d,%d is not supported; drawing with normal blending",
                 static_cast<int>(blend.src), static_cast<int>(blend.dst));
        blendMode_ = BlendMode::Alpha;
    }
}

bool Sprite::makeQuad(const AffineTransform& toWorld, Quad& q) const {
    // On false `q` is left untouched and must not be drawn. On true the sprite has a texture,
    // which SpriteBatchNode relies on when it reads the texture's name.
    if (!texture_ || rectInPixels_.size.width <= 0 || rectInPixels_.size.height <= 0) return false;
    const float s = Texture2D::contentScale();
    const Rect& r = rectInPixels_;
    // Where the kept rectangle sits inside the untrimmed picture, in units (y up).
    const float w = r.size.width / s, h = r.size.height / s;
    const Size& content = getContentSize();
    // Centres the kept rectangle, then moves it by the trim offset. At scale 2, a 60 x 40 pixel
    // rectangle of a 100 x 80 picture with offset (10, -4) has w 30, h 20 in content 50 x 40: x0 =
    // 10 + 5 = 15, y0 = 10 - 2 = 8, x1 = 45, y1 = 28.
    float x0 = (content.width - w) / 2 + offsetInPixels_.x / s;
    float y0 = (content.height - h) / 2 + offsetInPixels_.y / s;
    float x1 = x0 + w, y1 = y0 + h;
    // Mirrors within the untrimmed picture, so an off-centre trim changes sides: 15..45 in a width
    // of 50 becomes 5..35. The pair copies both results before either variable is assigned; two
    // plain assignments would use the changed x0.
    if (flipX_) std::tie(x0, x1) = std::make_pair(content.width - x1, content.width - x0);
    if (flipY_) std::tie(y0, y1) = std::make_pair(content.height - y1, content.height - y0);

    const float tw = static_cast<float>(texture_->getPixelsWide());
    const float th = static_cast<float>(texture_->getPixelsHigh());
    if (!rotated_) {
        float left = r.origin.x / tw, right = (r.origin.x + r.size.width) / tw;
        float top = r.origin.y / th, bottom = (r.origin.y + r.size.height) / th;
        q.setUvs(left, bottom, right, top);
    } else {
        // Packed a quarter turn clockwise: the picture's bottom-left corner is the region's
        // top-left, its top-left the region's top-right, and so on.
        float left = r.origin.x / tw, right = (r.origin.x + r.size.height) / tw;
        // Width and height trade places because the stored size is upright: 60 x 40 at the origin
        // of a 200 x 200 texture covers 40 across and 60 down, so right = 0.2 and bottom = 0.3.
        float top = r.origin.y / th, bottom = (r.origin.y + r.size.width) / th;
        q.uvBl = {left, top};
        q.uvBr = {left, bottom};
        q.uvTl = {right, top};
        q.uvTr = {right, bottom};
    }
    // The corners above were moved but stay in left-to-right order, so the image itself is
    // mirrored by swapping texture coordinates. Swapping by corner works for rotated regions too.
    if (flipX_) {
        std::swap(q.uvBl, q.uvBr);
        std::swap(q.uvTl, q.uvTr);
    }
    if (flipY_) {
        std::swap(q.uvBl, q.uvTl);
        std::swap(q.uvBr, q.uvTr);
    }
    q.setCorners(toWorld, x0, y0, x1, y1);
    const Color3B& c = getColor();
    q.color = Color4B(c.r, c.g, c.b, getOpacity());
    return true;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    Quad q;
    if (makeQuad(nodeToWorld, q)) renderer.drawQuad(texture_.get(), q, blendMode_);
}

}  // namespace eng
