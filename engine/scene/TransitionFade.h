#pragma once
// Fades the outgoing scene out to a colour (black by default) during the first half, then the
// incoming scene in from that colour during the second half.
#include "engine/scene/TransitionScene.h"

namespace eng {

class TransitionFade : public TransitionScene {
  public:
    static TransitionFade* create(float duration, Scene* incoming,
                                  const Color3B& color = Color3B(0, 0, 0));
    bool init(float duration, Scene* incoming, const Color3B& color);

    const Color3B& getFadeColor() const { return fadeColor_; }
    /// Opacity of the colour over the picture: 0 → 255 in the first half, 255 → 0 after.
    uint8_t getFadeOpacity() const;
    /// True once the incoming scene is the one shown (the second half).
    bool isShowingInScene() const { return getProgress() >= 0.5f; }

    /// The scene shown now under the fade colour at getFadeOpacity().
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

  private:
    Color3B fadeColor_;
};

}  // namespace eng
