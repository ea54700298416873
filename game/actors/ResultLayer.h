#pragma once
// The end of a run: tallies distance, monsters, gold and experience line by line, writes each
// result into the saved parameters as it shows it (records, quest, gold, experience and
// level-ups, found weapons, clears), posts the scores and offers "home" and a share of the result.
#include <cstdint>

#include "engine/scene/Layer.h"

namespace eng {
class Ref;
class Sprite;
}  // namespace eng

class ResultLayer : public eng::Layer {
public:
    enum Tag {
        kTagBox = 2,
        kTagExpMeter = 6,
        kTagDistance = 9,
        kTagMonsters = 10,
        kTagGold = 11,
        kTagExp = 12,
        kTagLevelUp = 13,
        kTagExpLabel = 14,
        kTagMenu = 3,
        kTagTweetBtn = 4,
        kTagHomeBtn = 5,
    };

    static ResultLayer* create();
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    virtual bool getisQuest() const { return isQuest_; }
    virtual void setisQuest(bool b) { isQuest_ = b; }
    virtual int64_t getexp() const { return exp_; }
    virtual void setexp(int64_t v) { exp_ = v; }

    /// Starts the tally.
    void show();
    void resultActionOne();
    void resultActionTwo();
    void resultActionThree();
    void resultActionFour();
    void resultActionFive();
    void levelUp();
    void resultActionSix();

    void pressBtn(eng::Ref* item);
    void tweet();
    void replaceScene();

private:
    eng::Sprite* box() const;
    void setValue(int tag, const char* text);
    /// A "[New!!]"-style mark left of the value label `tag`.
    void markLeftOf(int tag, const char* text, float limitWidth);
    void addExpMeter(int level);
    void after(float seconds, void (ResultLayer::*next)());

    bool isQuest_ = false;
    int64_t exp_ = 0;
};
