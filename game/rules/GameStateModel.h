#pragma once
// The state of the running battle that carries from one stage to the next within a run: hit
// points, gold and experience collected, monsters defeated, companion skill uses, weapons found.
// Nothing here is persisted; the result screen turns the totals into saved parameters.
#include <cstdint>
#include <optional>

#include "engine/base/Array.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

class GameStateModel : public eng::Ref {
  public:
    /// The single instance: every field zero and no weapon list on the first call; never freed.
    static GameStateModel* sharedInstance();

    virtual int64_t getplayerHp() const { return playerHp; }
    virtual void setplayerHp(int64_t v) { playerHp = v; }
    virtual int64_t getmaxPlayerHp() const { return maxPlayerHp; }
    virtual void setmaxPlayerHp(int64_t v) { maxPlayerHp = v; }
    virtual int64_t getgetGold() const { return getGold; }
    virtual void setgetGold(int64_t v) { getGold = v; }
    virtual int64_t getgetExp() const { return getExp; }
    virtual void setgetExp(int64_t v) { getExp = v; }
    virtual int getmonsterCnt() const { return monsterCnt; }
    virtual void setmonsterCnt(int v) { monsterCnt = v; }
    virtual int getmaxSkillNum() const { return maxSkillNum; }
    virtual void setmaxSkillNum(int v) { maxSkillNum = v; }
    virtual int getskillNum() const { return skillNum; }
    virtual void setskillNum(int v) { skillNum = v; }
    /// The weapons found in this run: one eng::String per weapon, the decimal text of its id
    /// (repeats allowed). Null until the first run of the process creates it; the model keeps
    /// a reference to the array it holds.
    virtual eng::Array* getarmIdArray() const { return armIdArray.get(); }
    virtual void setarmIdArray(eng::Array* v) { armIdArray = v; }

    /// Start of a run, read from the saved data: the hero level ("Level") and the level of the
    /// companion named by "Friend". The battle scene calls this when it is built for a new run.
    void startNewRun();
    /// Start of a run for a hero at `heroLevel` with a companion at `companionLevel` (none: no
    /// skill uses, so a swipe can never start a skill). Hit points full, gold, experience and
    /// monsters zero, skill uses full; the weapon list is created when missing and otherwise
    /// kept as it is (the result screen empties it).
    void startNewRun(int heroLevel, std::optional<int> companionLevel);

  protected:
    GameStateModel() = default;

  private:
    int64_t playerHp = 0;
    int64_t maxPlayerHp = 0;
    int64_t getGold = 0;
    int64_t getExp = 0;
    int monsterCnt = 0;
    int maxSkillNum = 0;
    int skillNum = 0;
    eng::RefPtr<eng::Array> armIdArray;
};
