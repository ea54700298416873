#pragma once
// The first-time tutorial's overlay: an optional dark veil and a bobbing arrow pointing at what
// the player must do. The screens that run the tutorial add it and move the arrow.
#include "engine/scene/Layer.h"

/// Where the arrow points (the picture is drawn pointing down).
enum kDirection : int {
    kDirectionUp = 0,
    kDirectionDown = 1,
    kDirectionLeft = 2,
    kDirectionRight = 3,
};

class TutorialLayer : public eng::Layer {
public:
    static constexpr int kDarkLayerTag = 1;
    static constexpr int kArrowTag = 3;
    /// The arrow's picture and scale, and how far it bobs towards its tail and back.
    static constexpr const char* kArrowPicture = "Icon_Arrow.png";
    static constexpr float kArrowScale = 1.2f;
    static constexpr float kArrowBob = 10.0f;

    static TutorialLayer* create();
    bool init() override;

    /// Black at opacity 155 over the whole overlay.
    void addDarkLayer();
    /// "Icon_Arrow.png" at `point`, turned and bobbing by the direction.
    void addArrow(const eng::Vec2& point, kDirection direction);
    void removeDarkLayer();
    void removeArrow();
};
