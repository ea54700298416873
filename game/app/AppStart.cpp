#include "app/AppStart.h"

#include <optional>
#include <typeinfo>

#include "app/AssetCheck.h"
#include "app/GameController.h"
#include "engine/scene/Node.h"

namespace {

struct HubHooks {
    std::function<eng::Scene*()> factory;
    std::optional<std::type_index> foregroundType;
    std::function<void(eng::Node*)> foreground;
    bool dataInitialised = false;
};

HubHooks& hooks() {
    static HubHooks h;
    return h;
}

}  // namespace

void AppStart::setHubSceneFactory(std::function<eng::Scene*()> factory) {
    hooks().factory = std::move(factory);
}

eng::Scene* AppStart::createHubScene() { return hooks().factory ? hooks().factory() : nullptr; }

void AppStart::setHubForegroundHook(std::type_index hubLayerType,
                                    std::function<void(eng::Node*)> hook) {
    hooks().foregroundType = hubLayerType;
    hooks().foreground = std::move(hook);
}

void AppStart::ensureDataInitialised() {
    if (hooks().dataInitialised) return;
    hooks().dataInitialised = true;
    GameController::sharedInstance()->initData();
    // A damaged install is named now; the first screen shows the list.
    AssetCheck::checkAtStart();
}

bool AppStart::isDataInitialised() { return hooks().dataInitialised; }

void AppStart::forgetDataInitialisedForTests() { hooks().dataInitialised = false; }

void AppStart::runForegroundHook(eng::Node* top) {
    const HubHooks& h = hooks();
    if (top && h.foreground && h.foregroundType &&
        std::type_index(typeid(*top)) == *h.foregroundType) {
        h.foreground(top);
    }
}
