/*
 * Holds the hub's registered callbacks and the progress of data seeding in one process-wide
 * record. Seeding can advance a part at a time through seedNextPart(), but only
 * ensureDataInitialised() completes it, picking up at the first part not yet seeded.
 */
#include "app/AppStart.h"

#include <optional>
#include <typeinfo>

#include "app/AssetCheck.h"
#include "app/GameController.h"
#include "data/MasterDataSeeder.h"
#include "engine/scene/Node.h"

namespace {

struct HubHooks {
    std::function<eng::Scene*()> factory;
    std::optional<std::type_index> foregroundType;
    std::function<void(eng::Node*)> foreground;
    bool dataInitialised = false;
    size_t partsSeeded = 0;  // of the master tables, by seedNextPart
};

// Built on first call, so the hub can register at any point of start-up.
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
    // Set before the work starts, so a nested call returns at once instead of seeding again.
    hooks().dataInitialised = true;
    if (hooks().partsSeeded == 0) {
        GameController::sharedInstance()->initData();
    } else {
        // With two parts already seeded, this resumes at index 2. initData() is skipped on this
        // path, so the media preload is called here.
        while (hooks().partsSeeded < MasterDataSeeder::kSeedParts)
            MasterDataSeeder::seedPart(hooks().partsSeeded++);
        MasterDataSeeder::preloadMedia();
    }
    hooks().partsSeeded = MasterDataSeeder::kSeedParts;
    // A damaged install is named now; the first screen shows the list.
    AssetCheck::checkAtStart();
}

bool AppStart::isDataInitialised() { return hooks().dataInitialised; }

bool AppStart::seedNextPart() {
    HubHooks& h = hooks();
    if (h.dataInitialised || h.partsSeeded >= MasterDataSeeder::kSeedParts) return false;
    MasterDataSeeder::seedPart(h.partsSeeded++);
    // False already on the call that seeds the last part. dataInitialised stays unset then, so
    // ensureDataInitialised() must still run for the preload and the asset check.
    return h.partsSeeded < MasterDataSeeder::kSeedParts;
}

void AppStart::forgetDataInitialisedForTests() {
    // The hub's factory and foreground hook stay registered.
    hooks().dataInitialised = false;
    hooks().partsSeeded = 0;
}

void AppStart::runForegroundHook(eng::Node* top) {
    const HubHooks& h = hooks();
    if (top && h.foreground && h.foregroundType &&
        std::type_index(typeid(*top)) == *h.foregroundType) {
        h.foreground(top);
    }
}
