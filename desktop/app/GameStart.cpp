#include "desktop/app/GameStart.h"

#include "app/AppDelegate.h"
#include "desktop/app/AppLifecycle.h"
#include "desktop/app/AppStart.h"
#include "menu/MenuScene.h"

namespace embervale::desktop {

void installGameStart() {
    // The delegate keeps no state of its own, so one instance serves the whole run.
    static AppDelegate app;
    registerMenuHub();
    setStartScene([] { app.applicationDidFinishLaunching(); });
    setLifecycleHandlers([] { app.applicationDidEnterBackground(); },
                         [] { app.applicationWillEnterForeground(); });
}

}  // namespace embervale::desktop
