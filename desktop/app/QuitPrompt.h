#pragma once
// The desktop's answer to the device back key (Escape): where a phone shows the host's exit
// advert, the desktop asks "Quit Embervale?" with OK and CANCEL. While it shows, everything in
// the running scene stands still (in battle the field, its monsters and any skill under way);
// CANCEL lets exactly what was running run on, OK asks the program's main loop to end, which
// then shuts down in order (the settings are flushed on the way out).
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

namespace embervale::desktop {

class DesktopHost;

class QuitPrompt : public eng::Layer {
  public:
    /// The prompt's tag in the running scene (one prompt at a time).
    static constexpr int kTag = 0x51554954;
    /// Served before every screen's buttons, so the screen behind cannot be pressed.
    static constexpr int kTouchPriority = -10000;

    /// Makes `host`'s exit advert show the prompt.
    static void attachTo(DesktopHost& host);
    /// Shows the prompt over the running scene; nothing when it already shows or no scene runs.
    static void show();

    /// True once OK was pressed; the main loops end their run on it.
    static bool quitRequested();
    /// Forgets a quit request (a new run of the main loop in tests).
    static void clearQuitRequest();

    static QuitPrompt* create();
    bool init() override;

  private:
    void freeze(eng::Node* root);
    void pressOk();
    void pressCancel();

    // The nodes the prompt paused, to be resumed on CANCEL and no others.
    std::vector<eng::RefPtr<eng::Node>> frozen_;
};

}  // namespace embervale::desktop
