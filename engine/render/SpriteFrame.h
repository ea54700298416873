#pragma once
// A named region of a texture that a sprite shows: the rectangle in the texture (pixels), whether
// the packer stored it turned a quarter turn clockwise, and for trimmed frames the offset of the
// kept rectangle's centre from the untrimmed picture's centre and the untrimmed size.
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace eng {

class SpriteFrame : public Ref {
public:
    /// A frame showing `rectInPixels` of `texture`, untrimmed and unrotated.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rectInPixels);
    /// The full form. `rectInPixels` has the frame's upright size even when `rotated` (the region
    /// it covers in the texture is then rect.height wide and rect.width high). `offsetInPixels` is
    /// y up; `originalSizeInPixels` is the picture before trimming.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rectInPixels,
                                          bool rotated, const Vec2& offsetInPixels,
                                          const Size& originalSizeInPixels);

    bool init(Texture2D* texture, const Rect& rectInPixels, bool rotated,
              const Vec2& offsetInPixels, const Size& originalSizeInPixels);

    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRectInPixels() const { return rectInPixels_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffsetInPixels() const { return offsetInPixels_; }
    const Size& getOriginalSizeInPixels() const { return originalSizeInPixels_; }

    /// The same in design units (pixels divided by the content scale).
    Rect getRect() const;
    Vec2 getOffset() const;
    Size getOriginalSize() const;

private:
    RefPtr<Texture2D> texture_;
    Rect rectInPixels_;
    bool rotated_ = false;
    Vec2 offsetInPixels_;
    Size originalSizeInPixels_;
};

}  // namespace eng
