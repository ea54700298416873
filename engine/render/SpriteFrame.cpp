/*
 * Holds the description of one texture region, which Sprite::setDisplayFrame copies into a sprite.
 * Values are kept in texture pixels; the getters in design units divide by the content scale on
 * each call.
 */
#include "engine/render/SpriteFrame.h"

#include "engine/base/AutoreleasePool.h"

namespace eng {

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    // Zero offset and an original size equal to the rectangle's describe a frame with nothing
    // trimmed.
    return createWithInit<SpriteFrame>(texture, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    return createWithInit<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize) {
    // A frame without a texture fails to initialise, so sprites can take the texture unchecked.
    if (!texture) return false;
    texture_ = texture;
    rectInPixels_ = rect;
    rotated_ = rotated;
    offsetInPixels_ = offset;
    originalSizeInPixels_ = originalSize;
    return true;
}

Rect SpriteFrame::getRect() const {
    float s = Texture2D::contentScale();
    // At a content scale of 2, pixels (20, 10, 40, 60) become (10, 5, 20, 30). The size stays
    // upright for rotated frames.
    return {rectInPixels_.origin.x / s, rectInPixels_.origin.y / s, rectInPixels_.size.width / s,
            rectInPixels_.size.height / s};
}

Vec2 SpriteFrame::getOffset() const {
    float s = Texture2D::contentScale();
    return {offsetInPixels_.x / s, offsetInPixels_.y / s};
}

Size SpriteFrame::getOriginalSize() const {
    float s = Texture2D::contentScale();
    return {originalSizeInPixels_.width / s, originalSizeInPixels_.height / s};
}

}  // namespace eng
