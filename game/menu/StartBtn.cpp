#include "menu/StartBtn.h"

#include <cstdio>
#include <typeinfo>

#include "app/GameController.h"
#include "app/RunTrace.h"
#include "data/GameModel.h"
#include "data/LocalizedString.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Platform.h"
#include "engine/render/LabelBMFont.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/UiSupport.h"
#include "menu/HubContext.h"

namespace {

// One key serves schedule, unschedule and isScheduled, so the three must keep using the same
// constant.
constexpr const char* kTimerKey = "StartBtn.updateTimeLbl";
constexpr float kSpendSeconds = 0.4f;
constexpr float kHeartXs[StartBtn::kMaxHeart] = {58, 78, 98, 118, 138};

int64_t now() { return static_cast<int64_t>(eng::platform::time()); }

void addHeartPicture(eng::Node* button, int full, float x, float y) {
    char name[32];
    snprintf(name, sizeof name, "Icon_Heart_%d.png", full);
    if (auto* heart = eng::Sprite::create(name)) {
        heart->setPosition(x, y);
        // The tag is what later tells a full heart from an empty one; consumHeart searches by it.
        button->addChild(heart, 1, full ? StartBtn::kTagFullHeart : StartBtn::kTagEmptyHeart);
    }
}

}  // namespace

StartBtn* StartBtn::create(Callback callback) {
    return eng::createInitialized<StartBtn>(
        [&](StartBtn* button) { return button->initWithTarget(std::move(callback)); });
}

bool StartBtn::initWithTarget(Callback callback) {
    if (!initWithNormalImage("Box_Start.png", "Box_Start.png", "Box_Start.png",
                             std::move(callback))) {
        return false;
    }
    if (auto* selected = getSelectedImage()) selected->setOpacity(155);
    if (auto* disabled = getDisabledImage()) disabled->setOpacity(100);
    // Starting value for when no recovery is pending; heartNumCal replaces it only if
    // "RecoverTime" is above 0.
    heartNum_ = static_cast<int>(GameModel::getPPValue("Heart"));
    const eng::Size size = getContentSize();
    if (auto* icon = eng::Sprite::create("Icon_Start.png")) {
        icon->setPosition(size.width / 2, 0.73f * size.height);
        addChild(icon, 1, kTagIcon);
    }
    if (auto* label = eng::LabelBMFont::create("", "LevelUp.fnt")) {
        label->setScale(0.85f);
        label->setPosition(size.width / 2, 0.15f * size.height);
        addChild(label, 1, kTagTimeLabel);
    }
    // The order matters: installHeart draws from the stored "Heart", so the count must be brought
    // up to date first, and the first tick of timerStart writes to the label added above.
    heartNumCal();
    installHeart();
    timerStart();
    // What the new button shows, after its first countdown tick.
    if (RunTrace::instance().isRecording()) {
        RunTrace::instance().event(
            "heart", {{"count", heartNum_}, {"RecoverTime", GameModel::getSPValue("RecoverTime")}});
    }
    return true;
}

// Each whole wait still ahead costs a heart beyond the one now recovering. With 1500 s left, 1500
// / 600 is 2, so 4 - 2 = 2 hearts are held; with 3600 s left the result would be -2 and is raised
// to 0.
int StartBtn::heartsAt(int64_t recoverTime, int64_t nowSeconds) {
    // Clock times are 64-bit, so the wait keeps working after January 2038.
    const int64_t remaining = recoverTime - nowSeconds;
    if (remaining <= 0) return kMaxHeart;
    if (remaining < kHeartSeconds) return kMaxHeart - 1;
    const int64_t hearts = kMaxHeart - 1 - remaining / kHeartSeconds;
    return hearts < 0 ? 0 : static_cast<int>(hearts);
}

void StartBtn::heartNumCal() {
    const int64_t recoverTime = GameModel::getSPValue("RecoverTime");
    if (recoverTime > 0) {
        const int hearts = heartsAt(recoverTime, now());
        PlayerAction recount("the hearts recovered");
        if (hearts == kMaxHeart) GameModel::setSPValue("RecoverTime", 0);
        GameModel::setPPValue("Heart", hearts);
        heartNum_ = hearts;
    }
}

void StartBtn::installHeart() {
    const float y = 0.45f * getContentSize().height;
    // A row of empty hearts goes underneath first, so an empty one shows where a full heart floats
    // away.
    for (float x : kHeartXs) addHeartPicture(this, 0, x, y);
    const int64_t hearts = GameModel::getPPValue("Heart");
    for (int i = 0; i < kMaxHeart; ++i) addHeartPicture(this, i < hearts ? 1 : 0, kHeartXs[i], y);
}

void StartBtn::timerStart() {
    updateTimeLbl();
    schedule([this](float) { updateTimeLbl(); }, kTimerKey, 1.0f);
}

void StartBtn::stopCountdown() { unschedule(kTimerKey); }

bool StartBtn::isCountdownRunning() const { return isScheduled(kTimerKey); }

void StartBtn::stopEveryCountdown(eng::Node* root) {
    if (!root) return;
    if (auto* button = dynamic_cast<StartBtn*>(root)) button->stopCountdown();
    // Walks the whole subtree, since start buttons sit inside menus at different depths.
    for (const auto& child : root->getChildren()) stopEveryCountdown(child.get());
}

std::string StartBtn::timeText(int seconds) {
    char text[160];
    // 599 seconds gives 9 minutes and 59 seconds; the minutes are not split into hours.
    snprintf(text, sizeof text, "(%s%d%s%d%s)", LocalizedString("HEART_RECOVER"), seconds / 60,
             LocalizedString("HEART_MIN"), seconds % 60, LocalizedString("HEART_SEC"));
    return text;
}

void StartBtn::updateTimeLbl() {
    auto* label = dynamic_cast<eng::LabelBMFont*>(getChildByTag(kTagTimeLabel));
    const int64_t recoverTime = GameModel::getSPValue("RecoverTime");
    if (recoverTime <= 0 || GameModel::getPPValue("Heart") >= kMaxHeart) {
        if (label) label->setString(timeText(0));
        return;
    }
    const int64_t remaining = recoverTime - now();
    if (remaining < 0) {
        // The tick at which the wait ended was missed (the clock jumped or a frame stalled):
        // the wait is over, so every heart is back rather than a countdown below zero.
        {
            PlayerAction recover("the hearts recovered");
            GameModel::setSPValue("RecoverTime", 0);
            GameModel::setPPValue("Heart", kMaxHeart);
        }
        heartNum_ = static_cast<int>(GameModel::getPPValue("Heart"));
        installHeart();
        if (label) label->setString(timeText(0));
        return;
    }
    const int toNextHeart = static_cast<int>(remaining % kHeartSeconds);
    if (label) label->setString(timeText(toNextHeart));
    if (toNextHeart != 0 || now() == lastHeartTime_) return;
    // A heart is owed only when fewer are held than the whole waits still to come leave. In
    // the second a heart was spent its wait is still whole (600 s left, remainder 0): any
    // countdown ticking then, this button's or another's, owes nothing.
    if (GameModel::getPPValue("Heart") >= kMaxHeart - remaining / kHeartSeconds) return;
    lastHeartTime_ = now();
    {
        // The heart and the end of the wait are one write: a kill between them must not leave
        // five hearts with a wait still running, nor the last wait over without its heart.
        PlayerAction recover("a heart recovered");
        GameModel::addPPValue("Heart", 1);
        const int64_t hearts = GameModel::getPPValue("Heart");
        if (hearts >= kMaxHeart) GameModel::setSPValue("RecoverTime", 0);
        if (hearts > kMaxHeart) GameModel::setPPValue("Heart", kMaxHeart);
    }
    installHeart();
    heartNum_ = static_cast<int>(GameModel::getPPValue("Heart"));
}

void StartBtn::consumHeart() {
    auto startRun = eng::CallFunc::create([] {
        if (auto* hub =
                dynamic_cast<HubContext*>(GameController::sharedInstance()->getRunningScene())) {
            hub->startGame();
        }
    });
    eng::Sprite* fullHeart = nullptr;
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend() && !fullHeart; ++it) {
        eng::Node* child = it->get();
        if (child->getTag() == kTagFullHeart && typeid(*child) == typeid(eng::Sprite)) {
            fullHeart = static_cast<eng::Sprite*>(child);
        }
    }
    if (fullHeart) {
        fullHeart->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::MoveBy::create(kSpendSeconds, eng::Vec2(0, 10)),
                               eng::FadeOut::create(kSpendSeconds)),
            startRun));
    } else {
        // Without a heart picture to float away the run still starts after the same time.
        runAction(eng::Sequence::create(eng::DelayTime::create(kSpendSeconds), startRun));
    }
    // The run starts: no countdown of this screen (the tutorial's button covers the tab's own)
    // may tick on and count the spent heart's wait as over.
    stopEveryCountdown(eng::Director::getInstance()->getRunningScene());
    unschedule(kTimerKey);
    // The heart and its wait are one write, so a spent heart always comes back. When it cannot
    // be saved the run still starts (the hub has told the player that progress is not saved).
    PlayerAction spend("spending a heart");
    GameModel::addPPValue("Heart", -1);
    heartNum_ -= 1;
    const int64_t recoverTime = GameModel::getSPValue("RecoverTime");
    if (recoverTime != 0) {
        GameModel::setSPValue("RecoverTime", recoverTime + kHeartSeconds);
    } else {
        GameModel::setSPValue("RecoverTime", now() + kHeartSeconds);
    }
}
