#pragma once
// What the first screens share, apart from the delegate that starts them (so the splash needs
// no AppDelegate): the hub's scene factory and foreground hook, which the hub registers, and the
// data seeding that runs once per process. AppDelegate offers the same under its own names.
#include <functional>
#include <typeindex>

namespace eng {
class Node;
class Scene;
}  // namespace eng

class AppStart {
  public:
    static void setHubSceneFactory(std::function<eng::Scene*()> factory);
    /// The hub's scene, or null when no hub has registered.
    static eng::Scene* createHubScene();
    static void setHubForegroundHook(std::type_index hubLayerType,
                                     std::function<void(eng::Node*)> hook);
    /// Runs the foreground hook when `top` is exactly of the registered hub layer type.
    static void runForegroundHook(eng::Node* top);

    /// GameController::initData() and the start check of the assets, unless they already ran.
    static void ensureDataInitialised();
    /// Seeds the next part of the master tables (MasterDataSeeder::seedPart) unless every
    /// part, or the whole data set-up, already ran; ensureDataInitialised then seeds only the
    /// parts left. True while parts remain. The splash seeds a part a frame while it shows, so
    /// no frame carries the whole seeding.
    static bool seedNextPart();
    static bool isDataInitialised();
    static void forgetDataInitialisedForTests();
};
