#pragma once
// The end of a run: pays it out and tallies distance, monsters, gold and experience line by
// line, then posts the three scores and offers "home" and a share of the result. The battle
// layer adds it with z order 10 and tag 11 and calls show().
//
// Every persisted write of a run happens in show(), in one transaction and in the tally's order
// (record, quest, gold, experience and level-ups, found weapons' stock, jewel, clears), so a
// kill during the tally keeps all of the run's results or, with a failed write, none. The tally
// then only shows what was paid, paced by actions: show (1.6 s) -> distance -> monsters -> gold
// -> experience -> crediting (-> level-up -> crediting)* -> weapons and scores, 0.5 s apart.
#include <cstdint>
#include <vector>

#include "engine/scene/Layer.h"

namespace eng {
class Ref;
class Sprite;
}  // namespace eng

class ResultLayer : public eng::Layer {
public:
    /// Children of the box that other code and tests find again (the box itself is a child of
    /// the layer). Marks, icons and captions all carry tag 1 or 8.
    enum Tag {
        kTagBox = 2,
        kTagMenu = 3,
        kTagTweetBtn = 4,  // inside the menu
        kTagHomeBtn = 5,   // inside the menu
        kTagExpMeter = 6,
        kTagCaption = 8,
        kTagDistance = 9,
        kTagMonsters = 10,
        kTagGold = 11,
        kTagExp = 12,
        kTagLevelUp = 13,
        kTagExpLabel = 14,
        kTagMark = 1,  // record and quest marks, weapon icons and their "New!" labels
    };

    /// Built and laid out at scale 0 (invisible) until show(); null when the box picture is
    /// missing.
    static ResultLayer* create();
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    /// Leaving the stage hides the advert banner.
    void onExit() override;

    virtual bool getisQuest() const { return isQuest_; }
    virtual void setisQuest(bool b) { isQuest_ = b; }
    /// Experience still to be credited: the run's at creation, consumed by the level-ups.
    virtual int64_t getexp() const { return exp_; }
    virtual void setexp(int64_t v) { exp_ = v; }

    /// Pays the run out and starts the tally.
    void show();
    /// Distance and record.
    void resultActionOne();
    /// Monsters and the quest.
    void resultActionTwo();
    /// Gold.
    void resultActionThree();
    /// Experience of the run.
    void resultActionFour();
    /// Credits experience against the current level; runs again after every level-up.
    void resultActionFive();
    void levelUp();
    /// Found weapons, jewel, clears, scores and the buttons.
    void resultActionSix();

    /// The two buttons: tag 4 shares the result, tag 5 goes home.
    void pressBtn(eng::Ref* item);
    void tweet();
    void replaceScene();

private:
    eng::Sprite* box() const;
    void setValue(int tag, const char* text);
    /// A "[New!!]"-style mark placed left of the value label `tag`.
    void markLeftOf(int tag, const char* text, float limitWidth);
    /// The experience bar of kind 3 for `level` holding the saved "Exp".
    void addExpMeter(int level);
    /// Writes every result of the run in one transaction.
    void payOut();
    /// Credits one stock per found weapon and empties the run's list.
    void payWeapons();
    /// The icons of the paid weapons; true when an icon was shown.
    bool showWeapons();
    void addButtons();
    void after(float seconds, void (ResultLayer::*next)());

    struct PaidWeapon {
        int id;
        int stock;  // after the run's copy; 1 = new to the player
    };

    bool isQuest_ = false;
    int64_t exp_ = 0;
    bool isRecord_ = false;
    // The level and experience the bar shows, from the saved values before the pay-out.
    int shownLevel_ = 0;
    int64_t shownExp_ = 0;
    std::vector<PaidWeapon> paidWeapons_;
    // The distance shown by the first step; the same value goes to the leaderboard.
    int distance_ = 0;
};
