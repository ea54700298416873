#pragma once
// The stage start button with the hearts: five heart pictures, the countdown to the next
// heart (ticking every second while the button exists), and the spend that starts a run.
//
// Hearts live in the player parameter "Heart" (0 to 5) and the system parameter
// "RecoverTime", the wall-clock second at which all hearts are back (0 while they are full);
// one heart comes back every kHeartSeconds. The time arithmetic uses the low 32 bits of both
// as signed integers, as they are stored.
#include <cstdint>
#include <string>

#include "engine/ui/MenuItemImage.h"

class StartBtn : public eng::MenuItemImage {
  public:
    static constexpr int kMaxHeart = 5;
    static constexpr int kHeartSeconds = 600;
    enum Tag {
        kTagIcon = 4,
        kTagFullHeart = 5,
        kTagEmptyHeart = 6,
        kTagTimeLabel = 7,
    };

    template <class T>
    static StartBtn* create(T* target, void (T::*selector)(eng::Ref*)) {
        StartBtn* button = create(Callback());
        if (button) button->setTarget(target, selector);
        return button;
    }
    /// Null when "Box_Start.png" cannot be loaded.
    static StartBtn* create(Callback callback);
    virtual bool initWithTarget(Callback callback);

    virtual int getHeartNum() const { return heartNum_; }
    virtual void setHeartNum(int hearts) { heartNum_ = hearts; }

    /// Recomputes the hearts from "RecoverTime" and the clock; stores them in "Heart".
    void heartNumCal();
    /// Draws the five hearts for "Heart" over the ones drawn before.
    void installHeart();
    /// Shows the countdown now and every second from now on.
    void timerStart();
    /// One countdown tick; a heart comes back on the tick at which its wait ends exactly (once
    /// per wall-clock second), and only when fewer hearts are held than the waits still to
    /// come leave (so never in the second a heart was spent).
    void updateTimeLbl();
    /// Spends one heart: the right-most full heart floats away, then the hub starts the run.
    /// Every start button's countdown under the running scene stops.
    void consumHeart();
    /// Stops this button's countdown (a run is starting).
    void stopCountdown();
    bool isCountdownRunning() const;
    /// Stops the countdown of every start button under `root` (null: none).
    static void stopEveryCountdown(eng::Node* root);

    /// The hearts "RecoverTime" leaves at wall-clock `now`: 5 when the wait is over, else
    /// 4 minus the whole heart waits still to come (never below 0).
    static int heartsAt(int64_t recoverTime, int64_t now);
    /// The countdown text for `secondsToNextHeart` ("(Next 9m 59s)").
    static std::string timeText(int secondsToNextHeart);

  private:
    int heartNum_ = 0;
    // The wall-clock second of the last heart the countdown brought back: a clock that stands
    // still or steps back must not bring the same heart back twice.
    int64_t lastHeartTime_ = -1;
};
