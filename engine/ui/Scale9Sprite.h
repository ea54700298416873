#pragma once
// A nine-slice picture: the corners keep their size, the edges stretch along one axis and the
// centre along both, so one small picture frames a box of any content size (edit boxes, panels).
#include <string>

#include "engine/scene/Node.h"

namespace eng {

class Texture2D;
class SpriteFrame;

class Scale9Sprite : public Node {
  public:
    /// From a picture file. `capInsets` is the stretchable centre in design units of the picture,
    /// measured from its top-left corner (x right, y down); an empty rectangle takes the middle
    /// third each way. Null (logged) when the picture is missing.
    static Scale9Sprite* create(const std::string& file, const Rect& capInsets = Rect());
    /// From an upright sprite frame (a frame the packer rotated is refused with a log line).
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());
    bool initWithFile(const std::string& file, const Rect& capInsets);
    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

    /// The picture's own size in design units (the content size starts at it).
    const Size& getOriginalSize() const { return original_; }
    const Rect& getCapInsets() const { return capInsets_; }
    void setCapInsets(const Rect& capInsets);

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

  private:
    bool initWithRegion(Texture2D* texture, const Rect& rectInPixels, const Rect& capInsets);

    RefPtr<Texture2D> texture_;
    Rect region_;  // pixels of the texture the picture occupies
    Size original_;
    Rect capInsets_;
};

}  // namespace eng
