#pragma once
// A node showing a picture: a whole texture, a rectangle of one, or a sprite frame of an atlas
// (rotated and trimmed frames included). Anchor (0.5, 0.5). Its own opacity and colour tint the
// picture; the blend function picks normal or additive light; flipping and negative scale mirror
// it. Sprites inside a SpriteBatchNode are drawn by the batch node, in one call.
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace eng {

/// Blend factors as graphics APIs name them; the renderer supports the two pairs below.
enum class BlendFactor { Zero, One, SrcAlpha, OneMinusSrcAlpha };

struct BlendFunc {
    BlendFactor src = BlendFactor::SrcAlpha;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;
    bool operator==(const BlendFunc&) const = default;
};
/// The usual look: source alpha, one minus source alpha.
inline constexpr BlendFunc kBlendAlpha{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha};
/// Light that brightens what lies under it: source alpha, one.
inline constexpr BlendFunc kBlendAdditive{BlendFactor::SrcAlpha, BlendFactor::One};

class Sprite : public Node {
public:
    /// An empty sprite (no picture until a texture or frame is set).
    static Sprite* create();
    /// The picture file `file` through the texture cache; null when it is missing (logged once).
    static Sprite* create(const std::string& file);
    /// A rectangle (design units, y down from the picture's top) of the picture `file`.
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// The frame `name` of the sprite-frame cache; null when no atlas has it (logged once).
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);

    Texture2D* getTexture() const { return texture_.get(); }
    /// Shows the whole of `texture` (or keeps the current rectangle when one was set).
    virtual void setTexture(Texture2D* texture);
    /// Shows `rect` (design units) of the texture, untrimmed; the content size becomes its size.
    virtual void setTextureRect(const Rect& rect);
    /// The shown rectangle of the texture, design units.
    Rect getTextureRect() const;
    bool isTextureRectRotated() const { return rotated_; }

    /// Shows `frame` (texture, rectangle, rotation, trim); the content size becomes the frame's
    /// untrimmed size. Null is ignored.
    virtual void setDisplayFrame(SpriteFrame* frame);
    SpriteFrame* displayFrame() const { return frame_.get(); }
    bool isFrameDisplayed(SpriteFrame* frame) const { return frame && frame == frame_.get(); }
    void setDisplayFrameForAnimation(SpriteFrame* frame) override { setDisplayFrame(frame); }
    SpriteFrame* getDisplayFrameForAnimation() const override { return frame_.get(); }

    void setFlipX(bool flip) { flipX_ = flip; }
    void setFlipY(bool flip) { flipY_ = flip; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    void setBlendFunc(const BlendFunc& blend);
    const BlendFunc& getBlendFunc() const { return blendFunc_; }
    BlendMode getBlendMode() const { return blendMode_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    /// The sprite's quad in world units for `nodeToWorld`, coloured with its colour and
    /// opacity. False when there is nothing to draw (no texture or an empty rectangle).
    bool makeQuad(const AffineTransform& nodeToWorld, Quad& quad) const;

private:
    void setRectInPixels(const Rect& rect, bool rotated, const Vec2& offset, const Size& original);

    RefPtr<Texture2D> texture_;
    RefPtr<SpriteFrame> frame_;
    Rect rectInPixels_;      // in the texture, upright size even when rotated
    bool rotated_ = false;   // stored a quarter turn clockwise in the texture
    Vec2 offsetInPixels_;    // trimmed centre from the untrimmed centre, y up
    Size originalInPixels_;  // untrimmed size
    bool hasRect_ = false;
    bool flipX_ = false, flipY_ = false;
    BlendFunc blendFunc_ = kBlendAlpha;
    BlendMode blendMode_ = BlendMode::Alpha;
};

}  // namespace eng
