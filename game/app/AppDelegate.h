#pragma once
// The application delegate: the host calls it once the app has launched and whenever it goes to
// the background or comes back. It fixes the design area, picks the first scene and makes sure
// the game data is seeded exactly once per process start before any screen reads it.
#include <functional>
#include <typeindex>

namespace eng {
class Node;
class Scene;
}  // namespace eng

class AppDelegate {
  public:
    /// Content scale 2.0, search paths ["HD"], design area 320 x 568 (exact fit), then the
    /// first scene: on iPhone/iPad the hub after seeding, elsewhere the splash. True once the
    /// first scene is running.
    bool applicationDidFinishLaunching();
    /// Stops the frames and pauses the music.
    void applicationDidEnterBackground();
    /// Restarts the frames and the music; when the hub is the top layer, refreshes its online
    /// state through the hub's foreground hook.
    void applicationWillEnterForeground();

    // --- What the menu hub registers when it is linked in --------------------------------
    /// Builds the hub's scene (MenuScene::scene()).
    static void setHubSceneFactory(std::function<eng::Scene*()> factory);
    /// The hub's scene, or null when no hub has registered.
    static eng::Scene* createHubScene();
    /// `hook` runs on coming back to the foreground when the running scene's top layer is
    /// exactly of type `hubLayerType` (its dynamic type, not a subclass); it gets that layer.
    static void setHubForegroundHook(std::type_index hubLayerType,
                                     std::function<void(eng::Node*)> hook);

    /// GameController::initData() unless it already ran in this process.
    static void ensureDataInitialised();
    static bool isDataInitialised();
    /// Tests only: forget that the data was seeded (a new "process start").
    static void forgetDataInitialisedForTests();
};
