#pragma once
// What watches a run from outside the game, in a window or headless: the progress lines
// (--progress) and the pictures of new screens (--shots DIR). Both read the run trace's events,
// so the game needs no hook of its own for them.
#include <optional>

#include "desktop/app/CommandLine.h"
#include "desktop/app/RunProgress.h"
#include "desktop/app/ScreenShots.h"

namespace embervale::desktop {

class RunWatchers {
  public:
    /// Takes the trace's events while it lives (the trace's clock becomes the Director's).
    RunWatchers(const Options& options, ScreenShots::Capture capture);
    ~RunWatchers();
    RunWatchers(const RunWatchers&) = delete;
    RunWatchers& operator=(const RunWatchers&) = delete;

    /// After each frame: a picture that is due is drawn.
    void tick(double now);

    /// The running screen as its picture would show it: settled or not, alerts and panels over
    /// it.
    static ScreenShots::Look lookAtScreen();

    /// With --progress: prints the summary line with the stored gold and level.
    void finish(long frames, double gameSeconds, double wallSeconds);

  private:
    std::optional<ScreenShots> shots_;
    std::optional<RunProgress> progress_;
};

}  // namespace embervale::desktop
