#pragma once
// The autoplay bot (--autoplay): plays the game like a finger on the screen. Every frame it
// reads the running scene through its node tree and, when it has something to do, sends touches
// to the real touch dispatcher: in battle it drags the hero to the place with the fewest
// monsters and shots ahead (treasure boxes count for a place, beside the boss is best), flicks
// up for the companion's skill when many monsters are on screen, answers alerts with OK, presses
// home on the result screen and start on the hub.
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "desktop/app/AutoplayArmShopper.h"
#include "desktop/app/AutoplayJewelShopper.h"
#include "desktop/app/InputScript.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

class MainScene;
namespace eng {
class Node;
}

namespace embervale::desktop {

/// A battle as the bot sees it, in the scene's coordinates (design units, y up).
struct BattleView {
    struct Thing {
        eng::Rect rect;
        eng::Vec2 velocity;  // units per second, estimated from the previous look
    };
    eng::Rect hero;
    float heroMinX = 0, heroMaxX = 320;  // how far the finger can move the hero's centre
    float zoneHalfWidth = 0;             // half the width of his area attack; 0 for projectiles
    std::vector<Thing> monsters;         // alive, not the boss
    std::optional<eng::Rect> boss;       // alive
    std::vector<Thing> shots;
    std::vector<eng::Rect> boxes;  // not opened yet
    int skillUses = 0;             // marks left on the HUD
    bool skillEnabled = false;
    bool stopped = false;  // paused, walking off, beaten, defeated
    eng::Size window{320, 568};

    /// Monsters whose rectangle reaches into the window.
    int monstersOnScreen() const;
};

class AutoplayBot {
  public:
    using Sink = std::function<void(const InputEvent&)>;

    /// Field columns: 7 of 44 units from x = 6, the same grid the monsters stand on.
    static constexpr int kColumns = 7;
    static float columnCentre(int column) { return 44.0f * static_cast<float>(column) + 28.0f; }
    /// A flick up fires the skill when at least this many monsters are on screen.
    static constexpr int kSkillCrowd = 8;

    /// One frame: looks at the running scene and hands `sink` every touch due by `now` (game
    /// seconds). Call it before the frame that should see the touches.
    void update(double now, const Sink& sink);

    /// Reads a battle scene. Shot velocities come from where the same shots were at the last
    /// look; a shot seen for the first time is taken to fall straight down.
    BattleView look(MainScene* scene, double now);

    /// The x the hero should stand at: a column centre, or just beside the boss where his
    /// weapon reaches it but his body does not. The hero's own x when nothing is clearly better.
    static float chooseX(const BattleView& view);
    /// The column whose centre is nearest to `chooseX`.
    static int chooseColumn(const BattleView& view);
    /// What standing at `x` costs: threats ahead, minus boxes and reach of the boss.
    static float placeCost(const BattleView& view, float x);

    /// Touches still to be sent of the gesture under way.
    bool busy() const { return !gesture_.empty(); }

  private:
    /// look() into `view`, whose lists keep their storage.
    void lookInto(MainScene* scene, double now, BattleView& view);
    void planBattle(MainScene* scene, double now);
    void planTutorial(eng::Node* tutorial, double now);
    bool planAlert(double now);
    bool planResult(MainScene* scene, double now);
    void planHub(eng::Node* hub, double now);
    void tap(const eng::Node* node, double now);
    void drag(eng::Vec2 from, eng::Vec2 to, double now, int moves);

    std::deque<InputEvent> gesture_;
    // Each shot seen at the last look, held so that a new shot can never take over a gone
    // one's address (and with it its old centre): velocities would then depend on the heap.
    struct SeenShot {
        eng::RefPtr<eng::Node> node;
        eng::Vec2 centre;
    };
    std::vector<SeenShot> shotCentres_;  // by address
    std::vector<SeenShot> seenScratch_;  // the next look's, built beside the last one
    BattleView view_;                    // the battle's look of this frame
    double lastLook_ = -1;
    eng::RefPtr<eng::Node>
        alert_;  // the alert being waited on, held so no other shares its address
    double alertSince_ = 0;
    double nextTap_ = 0;                 // menus get one tap per second at most
    double nextSteer_ = 0;               // a short pause after each drag lets the hero settle
    AutoplayArmShopper armShopper_;      // the weapon tab between runs
    AutoplayJewelShopper jewelShopper_;  // then the jewels: companions and the gacha
};

}  // namespace embervale::desktop
