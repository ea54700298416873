#pragma once
// A layer filled with one colour (its own colour and opacity; children keep theirs). The
// renderer draws the fill.
#include "engine/scene/Layer.h"

namespace eng {

class LayerColor : public Layer {
  public:
    /// Window-sized.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init(const Color4B& color, float width, float height);

    /// Fills the content rectangle with the layer's colour at its opacity.
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
};

}  // namespace eng
