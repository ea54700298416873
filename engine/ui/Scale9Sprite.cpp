/*
 * Draws a picture as a three by three grid whose corners keep their size while the edges and
 * middle stretch to the content size. Both initialisers reduce their source to a texture and a
 * pixel region in initWithRegion, which also records the unstretched size in units. draw works out
 * the slices afresh on each call, so new insets or a new content size need no further update.
 */
#include "engine/ui/Scale9Sprite.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/UiSupport.h"

namespace eng {

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
    return createInitialized<Scale9Sprite>(
        [&](Scale9Sprite* s) { return s->initWithFile(file, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    return createInitialized<Scale9Sprite>(
        [&](Scale9Sprite* s) { return s->initWithSpriteFrame(frame, capInsets); });
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& capInsets) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) return false;  // the cache has logged the missing picture
    return initWithRegion(texture,
                          Rect(0, 0, static_cast<float>(texture->getPixelsWide()),
                               static_cast<float>(texture->getPixelsHigh())),
                          capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame) return false;
    // The slices are cut along the upright axes of the region, which a rotated frame would not
    // match.
    if (frame->isRotated()) {
        ENG_LOGE(
            "Scale9Sprite: the frame of %s is stored rotated in its atlas; pack nine-slice "
            "pictures without rotation",
            frame->getTexture() ? frame->getTexture()->getName().c_str() : "?");
        return false;
    }
    return initWithRegion(frame->getTexture(), frame->getRectInPixels(), capInsets);
}

bool Scale9Sprite::initWithRegion(Texture2D* texture, const Rect& rectInPixels,
                                  const Rect& capInsets) {
    if (!texture || !Node::init()) return false;
    texture_ = texture;
    region_ = rectInPixels;
    float scale = Texture2D::contentScale();
    original_ = Size(rectInPixels.size.width / scale, rectInPixels.size.height / scale);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Needs original_ to be set already, because the default insets are thirds of it.
    setCapInsets(capInsets);
    setContentSize(original_);
    return true;
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    // The rectangle is the stretchable middle, in units, with y measured down from the top of the
    // picture. If either side is zero or less the whole rectangle is replaced: a 90 by 60 picture
    // gets (30, 20, 30, 20).
    if (capInsets.size.width <= 0 || capInsets.size.height <= 0) {
        capInsets_ = Rect(original_.width / 3, original_.height / 3, original_.width / 3,
                          original_.height / 3);
    } else {
        capInsets_ = capInsets;
    }
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const Size& size = getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    // Border widths in units: left, right, bottom, top.
    float left = std::clamp(capInsets_.getMinX(), 0.0f, original_.width);
    // The left border is clamped first and limits the right one, so the two never exceed the
    // picture's width and the upper bound never drops below zero. Top and bottom work the same
    // way.
    float right = std::clamp(original_.width - capInsets_.getMaxX(), 0.0f, original_.width - left);
    float top = std::clamp(capInsets_.getMinY(), 0.0f, original_.height);
    float bottom =
        std::clamp(original_.height - capInsets_.getMaxY(), 0.0f, original_.height - top);
    // A box narrower than its two borders shrinks the borders rather than overlapping them.
    float shrinkX = left + right > size.width ? size.width / (left + right) : 1.0f;
    // The divisor is above zero whenever it is used, since the sum then exceeds a positive size.
    // Borders of 10 and 10 in a box 10 high give 0.5, so each becomes 5 and the middle row has no
    // height.
    float shrinkY = bottom + top > size.height ? size.height / (bottom + top) : 1.0f;

    // Destination edges (units, y up) and source edges (texture pixels, v down) per slice.
    const float dstX[4] = {0, left * shrinkX, size.width - right * shrinkX, size.width};
    // With borders of 10 and a box 60 high the edges are 0, 10, 50 and 60.
    const float dstY[4] = {0, bottom * shrinkY, size.height - top * shrinkY, size.height};
    float scale = Texture2D::contentScale();
    // Source edges use the unshrunk borders, so a squeezed corner shows its whole picture at a
    // smaller size. At a content scale of 2, a border of 10 units covers 20 texture pixels.
    const float srcX[4] = {region_.getMinX(), region_.getMinX() + left * scale,
                           region_.getMaxX() - right * scale, region_.getMaxX()};
    // Row i from the bottom takes the source row i from the bottom of the picture.
    const float srcV[4] = {region_.getMaxY(), region_.getMaxY() - bottom * scale,
                           region_.getMinY() + top * scale, region_.getMinY()};
    float texW = static_cast<float>(texture_->getPixelsWide());
    float texH = static_cast<float>(texture_->getPixelsHigh());
    Color3B tint = getColor();
    Color4B color(tint.r, tint.g, tint.b, getOpacity());

    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Skips strips without area, such as a border of width 0 or a middle squeezed away.
            if (dstX[col + 1] <= dstX[col] || dstY[row + 1] <= dstY[row]) continue;
            Quad quad;
            quad.setCorners(nodeToWorld, dstX[col], dstY[row], dstX[col + 1], dstY[row + 1]);
            // Dividing by the full texture size, not the region's, gives coordinates that also
            // hold for a frame inside an atlas.
            quad.setUvs(srcX[col] / texW, srcV[row] / texH, srcX[col + 1] / texW,
                        srcV[row + 1] / texH);
            quad.color = color;
            renderer.drawQuad(texture_.get(), quad);
        }
    }
}

}  // namespace eng
