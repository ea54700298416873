#pragma once
// --shots DIR: a picture of each screen the first time it appears in a run (the hub's screens,
// each stage's field and boss, the result). It follows the run trace's scene, tab and result
// events and draws the frame a moment later, once the screen has settled.
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace embervale::desktop {

class ScreenShots {
  public:
    /// Draws the current frame into a PNG file; false when it could not.
    using Capture = std::function<bool(const std::string& path)>;

    /// Pictures go into `dir` (made when missing) as "NN-name.png", numbered in order.
    ScreenShots(std::string dir, Capture capture);

    /// The directory exists or could be made.
    bool ready() const { return ready_; }

    /// Takes one trace event; a screen not seen before gets a picture later.
    void onEvent(const nlohmann::json& event);
    /// Once per frame with the game time: draws the picture that is due.
    void tick(double now);

    /// The name a screen's pictures carry ("hub-StartLayer", "stage03", "boss03", "result"),
    /// and how long after the event it settles; an empty name for events that are no screen.
    struct Screen {
        std::string name;
        double settle = 0;
    };
    static Screen screenOf(const nlohmann::json& event);

    int written() const { return written_; }

  private:
    std::string dir_;
    Capture capture_;
    bool ready_ = false;
    std::set<std::string> seen_;
    std::string pending_;
    double due_ = 0;
    int written_ = 0;
};

}  // namespace embervale::desktop
