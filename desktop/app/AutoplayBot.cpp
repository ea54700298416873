#include "desktop/app/AutoplayBot.h"

#include <algorithm>
#include <cmath>

#include "actors/ArmEffect.h"
#include "actors/Enemy.h"
#include "actors/ResultLayer.h"
#include "actors/TreasureBox.h"
#include "app/GameController.h"
#include "app/RunTrace.h"
#include "battle/GameStatusBox.h"
#include "battle/MainScene.h"
#include "battle/MapTexture.h"
#include "battle/Player.h"
#include "battle/SkillNumMeter.h"
#include "data/ArmData.h"
#include "data/CharacterData.h"
#include "data/GameModel.h"
#include "desktop/app/AutoplayButtons.h"
#include "engine/scene/Director.h"
#include "engine/scene/NodeCast.h"
#include "engine/ui/UiSupport.h"
#include "menu/MenuScene.h"
#include "menu/StartLayer.h"
#include "menu/TarnAlertView.h"
#include "menu/TutorialLayer.h"

namespace embervale::desktop {
namespace {

constexpr double kFrame = 1.0 / 60.0;
// A field shot falls with the map (264 units/s) and by itself (180 units/s); a boss shot only
// by itself, in one of three directions, until the bot has seen it move.
constexpr float kFieldShotFall = 444.0f;
constexpr float kBossShotFall = 180.0f;
// How far ahead monsters and boxes count (about 1.6 s of scrolling), and shots (seconds).
constexpr float kHorizon = 420.0f;
constexpr float kShotLook = 1.2f;
// A move must win at least this much to be worth a drag; each column of travel costs a little.
constexpr float kHysteresis = 0.5f;
constexpr float kTravelCost = 0.15f;
// Where the finger works: low on the screen, clear of the HUD and the pause button.
constexpr float kFingerY = 100.0f;
constexpr int kDragMoves = 3;
constexpr double kAlertSettle = 0.5;  // an alert opens with an animation; then OK
constexpr double kTapPause = 1.0;

GameController* controller() { return GameController::sharedInstance(); }

eng::Node* child(eng::Node* node, int tag) { return node ? node->getChildByTag(tag) : nullptr; }

/// The newest alert that is on screen. The alerts keep their own list, so nothing here walks
/// the scene (a field holds well over a thousand map tiles).
TarnAlertView* shownAlert() {
    const auto& alerts = TarnAlertView::runningAlerts();
    for (auto it = alerts.rbegin(); it != alerts.rend(); ++it) {
        if (eng::isVisibleOnScreen(*it)) return *it;
    }
    return nullptr;
}

/// The children of a layer of the field; empty while the scene has no map.
const std::vector<eng::RefPtr<eng::Node>>& fieldLayer(eng::Node* layer) {
    static const std::vector<eng::RefPtr<eng::Node>> none;
    return layer ? layer->getChildren() : none;
}

bool overlapsX(float left, float right, const eng::Rect& r) {
    return right > r.getMinX() && left < r.getMaxX();
}

bool overlapsY(float bottom, float top, const eng::Rect& r) {
    return top > r.getMinY() && bottom < r.getMaxY();
}

/// What the player takes into the run the bot is starting: the balance report follows the
/// weapon's and the companion's levels over a career from these.
void traceLoadout() {
    const int arm = static_cast<int>(GameModel::getPPValue("Arm"));
    const int chara = static_cast<int>(GameModel::getPPValue("Friend"));
    ArmData* armData = GameModel::getArmData(arm);
    CharacterData* charaData = GameModel::getCharacterData(chara);
    RunTrace::instance().event("loadout", {{"arm", arm},
                                           {"armLevel", armData ? armData->getLevel() : -1},
                                           {"friend", chara},
                                           {"friendLevel", charaData ? charaData->getLevel() : -1},
                                           {"level", GameModel::getPPValue("Level")},
                                           {"gold", GameModel::getPPValue("Gold")},
                                           {"jewel", GameModel::getPPValue("Jewel")},
                                           {"heart", GameModel::getPPValue("Heart")}});
}

}  // namespace

int BattleView::monstersOnScreen() const {
    const eng::Rect screen(0, 0, window.width, window.height);
    return static_cast<int>(std::count_if(monsters.begin(), monsters.end(), [&](const Thing& m) {
        return screen.intersectsRect(m.rect);
    }));
}

BattleView AutoplayBot::look(MainScene* scene, double now) {
    BattleView v;
    lookInto(scene, now, v);
    return v;
}

void AutoplayBot::lookInto(MainScene* scene, double now, BattleView& v) {
    // The lists keep their storage from the last look: a frame's look allocates nothing.
    auto monsters = std::move(v.monsters);
    auto shots = std::move(v.shots);
    auto boxes = std::move(v.boxes);
    v = BattleView();
    v.monsters = std::move(monsters);
    v.shots = std::move(shots);
    v.boxes = std::move(boxes);
    v.monsters.clear();
    v.shots.clear();
    v.boxes.clear();
    v.window = eng::Director::getInstance()->getWinSize();
    if (!scene) return;
    v.stopped = scene->getisGameStop();
    v.skillEnabled = scene->getskillEnabled();
    if (Player* hero = scene->getplayer()) {
        v.hero = controller()->getViewRect(hero);
        // The scene keeps the hero's centre half his unscaled width inside the window.
        const float half = hero->getContentSize().width / 2;
        v.heroMinX = half;
        v.heroMaxX = v.window.width - half;
        if (ArmEffect* zone = hero->getatackEffect()) {
            v.zoneHalfWidth = controller()->getViewRect(zone).size.width / 2;
        }
        v.stopped = v.stopped || !hero->getisActive();
    } else {
        v.stopped = true;
    }
    MapTexture* map = scene->getmapTex();
    for (const auto& node : fieldLayer(map ? map->getenemyNode() : nullptr)) {
        auto* enemy = eng::nodeCast<Enemy>(node.get());
        if (!enemy || enemy->getisDead()) continue;
        const eng::Rect rect = controller()->getViewRect(enemy);
        if (enemy->getisBoss()) {
            v.boss = rect;
        } else {
            v.monsters.push_back({rect, {}});
        }
    }
    const double dt = lastLook_ >= 0 ? now - lastLook_ : 0;
    std::vector<SeenShot>& centres = seenScratch_;
    centres.clear();
    if (eng::Node* shots = scene->getEnemyAtackNode()) {
        const eng::Vec2 fall(0, -(scene->getisBoss() ? kBossShotFall : kFieldShotFall));
        for (const auto& node : shots->getChildren()) {
            const eng::Rect rect = controller()->getViewRect(node.get());
            const eng::Vec2 centre(rect.getMidX(), rect.getMidY());
            eng::Vec2 velocity = fall;
            const auto seen = std::lower_bound(
                shotCentres_.begin(), shotCentres_.end(), node.get(),
                [](const SeenShot& s, const eng::Node* key) { return s.node.get() < key; });
            if (seen != shotCentres_.end() && seen->node.get() == node.get() && dt > 0) {
                velocity = (centre - seen->centre) * static_cast<float>(1.0 / dt);
            }
            centres.push_back({node, centre});
            v.shots.push_back({rect, velocity});
        }
    }
    // Kept by address for the next look's search; a node is a child once, so no two agree.
    std::sort(centres.begin(), centres.end(), [](const SeenShot& a, const SeenShot& b) {
        return a.node.get() < b.node.get();
    });
    shotCentres_.swap(centres);
    centres.clear();  // the shots of the last look that are gone are let go here
    lastLook_ = now;
    for (const auto& node : fieldLayer(map ? map->gettreasureNode() : nullptr)) {
        auto* box = eng::nodeCast<TreasureBox>(node.get());
        if (box && box->getisColision() && box->getOpacity() > 0)
            v.boxes.push_back(controller()->getViewRect(box));
    }
    if (auto* marks = eng::nodeCast<SkillNumMeter>(
            child(scene->getChildByTag(MainScene::kTagStatusBox), GameStatusBox::kTagSkillMarks))) {
        v.skillUses = marks->getskillNum();
    }
}

namespace {

// What the cost of a place takes from a view, sorted out once for all the places chooseX
// weighs: everything that does not depend on x. Each term is computed by the same expression
// and added in the same order as when it is worked out place by place, so the costs are the
// same to the last bit.
class PlaceTerms {
  public:
    explicit PlaceTerms(const BattleView& v)
        : v_(v),
          hw_(v.hero.size.width / 2),
          bottom_(v.hero.getMinY()),
          top_(v.hero.getMaxY()),
          ahead_(lists().ahead),
          beside_(lists().beside),
          shots_(lists().shots),
          boxes_(lists().boxes) {
        ahead_.clear();
        beside_.clear();
        shots_.clear();
        boxes_.clear();
        for (const auto& m : v.monsters) {
            // Beside him on the way of a drag: run into.
            if (overlapsY(bottom_, top_, m.rect)) beside_.push_back(m.rect);
            if (m.rect.getMaxY() < bottom_) continue;
            const float gap = m.rect.getMinY() - top_;  // how far above his head
            if (gap > kHorizon) continue;
            ahead_.push_back({m.rect, gap <= 0 ? 4.0f : 1.0f + 2.0f * (1.0f - gap / kHorizon)});
        }
        for (const auto& s : v.shots) {
            if (s.rect.getMaxY() < bottom_) continue;  // gone past
            float t = 0;
            if (!overlapsY(bottom_, top_, s.rect)) {
                if (s.velocity.y > -1.0f) continue;  // not coming down
                t = (s.rect.getMinY() - top_) / -s.velocity.y;
            }
            if (t > kShotLook) continue;
            shots_.push_back({s.rect.getMidX() + s.velocity.x * t,
                              hw_ + s.rect.size.width / 2 + 4,
                              3.0f + 6.0f * (1.0f - t / kShotLook)});
        }
        for (const auto& b : v.boxes) {
            if (b.getMaxY() >= bottom_ && b.getMinY() - top_ < kHorizon) boxes_.push_back(b);
        }
    }

    /// What standing at `x` costs: threats ahead, minus boxes and reach of the boss.
    float place(float x) const {
        const float left = x - hw_, right = x + hw_;
        float cost = 0;
        for (const auto& m : ahead_) {
            if (overlapsX(left - 2, right + 2, m.rect)) cost += m.cost;
        }
        for (const auto& s : shots_) {
            if (std::fabs(s.x - x) < s.reach) cost += s.cost;
        }
        for (const auto& b : boxes_) {
            if (overlapsX(left, right, b)) cost -= 2.5f;
        }
        if (v_.boss) {
            const float zw = v_.zoneHalfWidth;
            if (overlapsX(x - zw, x + zw, *v_.boss) || (zw == 0 && overlapsX(x, x, *v_.boss)))
                cost -= 4;
            if (overlapsX(left, right, *v_.boss)) cost += 2.5f;
        }
        return cost;
    }

    /// What getting to `x` costs: the distance, and what the drag runs into on its way.
    float travel(float x) const {
        const float hx = v_.hero.getMidX();
        float cost = kTravelCost * std::fabs(x - hx) / 44.0f;
        // The drag moves the hero in a few steps; a monster beside him on the way is run into.
        const bool bossBeside = v_.boss && overlapsY(bottom_, top_, *v_.boss);
        for (int k = 1; k < kDragMoves; ++k) {
            const float at = hx + (x - hx) * static_cast<float>(k) / kDragMoves;
            for (const auto& m : beside_) {
                if (overlapsX(at - hw_, at + hw_, m)) cost += 4;
            }
            if (bossBeside && overlapsX(at - hw_, at + hw_, *v_.boss)) cost += 2;
        }
        return cost;
    }

  private:
    struct Ahead {
        eng::Rect rect;
        float cost;
    };
    struct Shot {
        float x;      // where it crosses his row
        float reach;  // closer than this to its x is hit
        float cost;
    };
    // The lists of the thread's last choice, whose storage the next one reuses: a choice is
    // made every few frames and allocates nothing once the lists have grown to a field's size.
    struct Lists {
        std::vector<Ahead> ahead;
        std::vector<eng::Rect> beside;
        std::vector<Shot> shots;
        std::vector<eng::Rect> boxes;
    };
    static Lists& lists() {
        thread_local Lists kept;
        return kept;
    }

    const BattleView& v_;
    const float hw_, bottom_, top_;
    std::vector<Ahead>& ahead_;
    std::vector<eng::Rect>& beside_;
    std::vector<Shot>& shots_;
    std::vector<eng::Rect>& boxes_;
};

}  // namespace

float AutoplayBot::placeCost(const BattleView& v, float x) { return PlaceTerms(v).place(x); }

float AutoplayBot::chooseX(const BattleView& v) {
    const PlaceTerms terms(v);
    const float here = v.hero.getMidX();
    float places[kColumns + 2];
    int count = 0;
    for (int c = 0; c < kColumns; ++c) places[count++] = columnCentre(c);
    if (v.boss) {
        // Beside the boss the weapon's area reaches him while the body stays clear.
        const float beside = (v.hero.size.width / 2 + v.zoneHalfWidth) / 2;
        places[count++] = v.boss->getMaxX() + beside;
        places[count++] = v.boss->getMinX() - beside;
    }
    const float stay = terms.place(here);
    float best = here, bestCost = stay;
    for (int i = 0; i < count; ++i) {
        const float x = std::clamp(places[i], v.heroMinX, v.heroMaxX);
        const float cost = terms.place(x) + terms.travel(x);
        if (cost < bestCost - 1e-4f) {
            best = x;
            bestCost = cost;
        }
    }
    return stay - bestCost >= kHysteresis ? best : here;
}

int AutoplayBot::chooseColumn(const BattleView& v) {
    const float x = chooseX(v);
    int best = 0;
    for (int c = 1; c < kColumns; ++c) {
        if (std::fabs(columnCentre(c) - x) < std::fabs(columnCentre(best) - x)) best = c;
    }
    return best;
}

void AutoplayBot::update(double now, const Sink& sink) {
    while (!gesture_.empty() && gesture_.front().time <= now) {
        sink(gesture_.front());
        gesture_.pop_front();
    }
    if (busy()) return;
    // A transition takes no touches: wait until the next screen has arrived.
    if (eng::Director::getInstance()->isInTransition()) return;
    eng::Node* top = controller()->getRunningScene();
    if (!top || planAlert(now)) return;
    if (auto* scene = eng::nodeCast<MainScene>(top)) {
        if (planResult(scene, now)) return;
        eng::Node* tutorial = scene->getChildByTag(MainScene::kTagTutorial);
        if (tutorial && tutorial->getChildByTag(TutorialLayer::kArrowTag)) {
            planTutorial(tutorial, now);
            return;
        }
        planBattle(scene, now);
    } else if (eng::nodeCast<MenuScene>(top)) {
        planHub(top, now);
    }
}

void AutoplayBot::planBattle(MainScene* scene, double now) {
    lookInto(scene, now, view_);  // every frame, so shots have velocities
    const BattleView& v = view_;
    if (v.stopped || now < nextSteer_) return;
    const float x = v.hero.getMidX();
    if (v.skillEnabled && v.skillUses > 0 && v.monstersOnScreen() >= kSkillCrowd) {
        // A quick flick straight up (under 0.8 s, under 30 units sideways, over 15 up).
        drag({x, 150}, {x, 230}, now, kDragMoves);
        nextSteer_ = now + 0.3;
        return;
    }
    const float dx = chooseX(v) - x;
    if (std::fabs(dx) < 1.0f) return;
    const float from = v.window.width / 2 - dx / 2;
    drag({from, kFingerY}, {from + dx, kFingerY}, now, kDragMoves);
    nextSteer_ = now + 0.1;
}

void AutoplayBot::planTutorial(eng::Node* tutorial, double now) {
    if (now < nextSteer_) return;
    // The arrow stands left of the middle for the swipe to the left, right of it for the other.
    const eng::Node* arrow = tutorial->getChildByTag(TutorialLayer::kArrowTag);
    const float w = eng::Director::getInstance()->getWinSize().width;
    const bool left = arrow->convertToWorldSpace(eng::Vec2()).x < w / 2;
    drag({left ? 200.0f : 120.0f, 150}, {left ? 120.0f : 200.0f, 150}, now, 6);
    nextSteer_ = now + 0.6;
}

bool AutoplayBot::planAlert(double now) {
    TarnAlertView* alert = shownAlert();
    if (!alert) {
        alert_ = nullptr;
        return false;
    }
    if (alert != alert_.get()) {
        alert_ = alert;
        alertSince_ = now;
    }
    eng::Node* ok =
        child(child(alert->getChildByTag(TarnAlertView::kPictureTag), TarnAlertView::kMenuTag),
              TarnAlertView::kOkButtonTag);
    if (now - alertSince_ >= kAlertSettle && now >= nextTap_ && tappable(ok)) {
        tap(ok, now);
        nextTap_ = now + kTapPause;
    }
    return true;
}

bool AutoplayBot::planResult(MainScene* scene, double now) {
    auto* result = dynamic_cast<ResultLayer*>(scene->getChildByTag(MainScene::kTagOverlay));
    if (!result) return false;
    eng::Node* home =
        child(child(result->getChildByTag(ResultLayer::kTagBox), ResultLayer::kTagMenu),
              ResultLayer::kTagHomeBtn);
    if (now >= nextTap_ && tappable(home)) {
        tap(home, now);
        nextTap_ = now + kTapPause;
    }
    return true;
}

void AutoplayBot::planHub(eng::Node* hub, double now) {
    if (now < nextTap_) return;
    if (eng::Node* press = armShopper_.nextPress(eng::nodeCast<MenuScene>(hub))) {
        tap(press, now);
        nextTap_ = now + kTapPause;
        return;
    }
    if (const auto step = jewelShopper_.next(hub)) {
        if (*step) {
            tap(*step, now);
            nextTap_ = now + kTapPause;
        }
        return;
    }
    eng::Node* content = hub->getChildByTag(MenuScene::kTagContent);
    if (dynamic_cast<StartLayer*>(content)) {
        for (int menu : {StartLayer::kTagTutorialMenu, StartLayer::kTagMenu}) {
            eng::Node* start = child(content->getChildByTag(menu), StartLayer::kTagStartBtn);
            if (tappable(start)) {
                traceLoadout();
                tap(start, now);
                nextTap_ = now + kTapPause;
                return;
            }
        }
        return;
    }
    // Another tab is open: the first tab is the stage start screen.
    eng::Node* tabs = hub->getChildByTag(MenuScene::kTagTabMenu);
    if (tabs && !tabs->getChildren().empty() && tappable(tabs->getChildren().front().get())) {
        tap(tabs->getChildren().front().get(), now);
        nextTap_ = now + kTapPause;
    }
}

void AutoplayBot::tap(const eng::Node* node, double now) {
    const eng::Vec2 at = centreOf(node);
    gesture_.push_back({now, InputEvent::Type::Began, at.x, at.y});
    gesture_.push_back({now + 3 * kFrame, InputEvent::Type::Ended, at.x, at.y});
}

void AutoplayBot::drag(eng::Vec2 from, eng::Vec2 to, double now, int moves) {
    gesture_.push_back({now, InputEvent::Type::Began, from.x, from.y});
    for (int k = 1; k <= moves; ++k) {
        const eng::Vec2 at =
            from + (to - from) * (static_cast<float>(k) / static_cast<float>(moves));
        gesture_.push_back({now + k * kFrame, InputEvent::Type::Moved, at.x, at.y});
    }
    gesture_.push_back({now + (moves + 1) * kFrame, InputEvent::Type::Ended, to.x, to.y});
}

}  // namespace embervale::desktop
