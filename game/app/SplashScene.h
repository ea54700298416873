#pragma once
// The first screen on every platform but iPhone and iPad: the splash picture of the device
// language, shown while the data is seeded, then the menu hub. The pictures of the hand-over are
// decoded on worker threads while it shows, so the hand-over frames decode none.
#include <string>
#include <vector>

#include "engine/scene/Layer.h"

namespace eng {
class Scene;
}

class SplashScene : public eng::Layer {
  public:
    /// Tag and z order of the splash picture.
    static constexpr int kPictureTag = 1;
    static constexpr int kPictureZ = 1;
    /// Seconds between the end of the entry transition and the hand-over to the hub.
    static constexpr float kHandOverDelay = 0.5f;

    static SplashScene* create();
    /// A new scene holding one SplashScene.
    static eng::Scene* scene();

    bool init() override;
    void onEnterTransitionDidFinish() override;

    /// Seeds the data and shows the menu hub (no transition). Run once by the splash's timer.
    void nextScene();

    /// The pictures the hand-over draws or loads (the sprite sheets, the fonts, the hub's
    /// first boxes): decoded on worker threads while the splash shows.
    static std::vector<std::string> startPictures();

    /// "Splash_ja.png" on a Japanese device, "Splash_en.png" on every other.
    static const char* pictureName();

  private:
    void seedAPart(int part);
    void handOverWhenReady();
};
