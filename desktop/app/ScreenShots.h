#pragma once
// --shots DIR: a picture of each screen the first time it appears in a run (the hub's screens,
// each stage's field and boss, the result). It follows the run trace's scene, tab and result
// events and takes the picture once the screen has settled: nothing on it is still moving into
// place (a transition, a slide, a tally, a heart floating away), no touch-blocking overlay (an
// alert waiting for its OK) over it, and none coming up in the second after. The picture is
// drawn when the screen first looks settled and kept when that second passes without an
// overlay (or the screen is left in it); otherwise it is taken again once the overlay has gone
// and the screen has settled anew. Only the pixels are read in the frame; a kept picture is
// encoded and written on the engine's picture writer, and the writes are waited for before the
// pictures are counted and when the run ends.
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/render/ImageWriter.h"
#include "engine/render/Renderer.h"

namespace embervale::desktop {

class ScreenShots {
  public:
    /// Draws the current frame and reads its pixels; null when it could not.
    using Capture = std::function<eng::SurfacePtr()>;
    /// How the running screen looks now.
    struct Look {
        bool settled = true;  // no transition and nothing on the screen that is still to end
        int overlays = 0;     // touch-blocking overlays showing (alerts, panels)
    };
    using Probe = std::function<Look()>;
    /// How long after a picture no overlay may come up for the picture to stand.
    static constexpr double kLookAhead = 1.0;

    /// Pictures go into `dir` (made when missing) as "NN-name.png", numbered in order. Without
    /// a probe every screen counts as settled once its minimum time has passed.
    ScreenShots(std::string dir, Capture capture, Probe probe = {});
    /// Keeps a picture still held and waits until every picture is written.
    ~ScreenShots();
    ScreenShots(const ScreenShots&) = delete;
    ScreenShots& operator=(const ScreenShots&) = delete;

    /// The directory exists or could be made.
    bool ready() const { return ready_; }

    /// Takes one trace event; a screen not seen before gets a picture later.
    void onEvent(const nlohmann::json& event);
    /// Once per frame with the game time: looks at the screen and takes or keeps its picture.
    void tick(double now);

    /// The name a screen's pictures carry ("hub-StartLayer", "stage03", "boss03", "result"),
    /// and the least time after the event before it can count as settled (a field needs its
    /// first monsters in view); an empty name for events that are no screen.
    struct Screen {
        std::string name;
        double settle = 0;
    };
    static Screen screenOf(const nlohmann::json& event);

    /// The pictures in place so far; waits for those still being written first.
    int written();

  private:
    void keepHeld();
    void dropHeld();

    std::string dir_;
    Capture capture_;
    Probe probe_;
    bool ready_ = false;
    std::set<std::string> seen_;
    std::string pending_;
    double due_ = 0;
    // The picture drawn once the pending screen looked settled, waiting out kLookAhead.
    eng::SurfacePtr held_;
    double heldAt_ = 0;
    int numbered_ = 0;  // pictures given a number, written or not
    int written_ = 0;
    struct Writing {
        std::string path;
        eng::ImageWriter::Pending write;
    };
    std::vector<Writing> writing_;
};

}  // namespace embervale::desktop
