#pragma once
// The one door through which screens read and write persistent data. Stateless: every call
// creates the manager of its table (which creates the table if needed), runs one query and,
// for writes, one save; nothing is cached, so a value written is seen by the next read.
//
// Parameters are named 64-bit integers of PlayerParameter ("PP") and SystemParameter ("SP"):
// gold, scores and clock times never wrap (an addition beyond the range stays at its end).
// Every write is also reported to the run trace as a "param" event (holdings rows as "row"
// events), with "ok": false when the file refused it. A player action groups its writes with
// PlayerAction (below): they commit together or not at all, and its events reach the trace
// after the commit. A name without a row reads as 0 and is not written (both logged); the seed
// files hold a row for every name the game uses.
//
// Row lookups return a typed entity or null; when several rows match, the last one read
// (highest id) is used. Arrays hold typed entities in table order.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "data/AppToApp.h"
#include "data/ArmData.h"
#include "data/ArmMaster.h"
#include "data/CharacterData.h"
#include "data/CharacterMaster.h"
#include "data/EnemyData.h"
#include "data/ItemData.h"
#include "data/ItemMaster.h"
#include "data/Present.h"
#include "engine/base/Array.h"

class GameModel {
public:
  /// The file every table of the game lives in.
  static constexpr const char* kDatabaseFile = "new.db";

  static int64_t getPPValue(const char* name);
  static void setPPValue(const char* name, int64_t value);
  static void addPPValue(const char* name, int64_t delta);
  static int64_t getSPValue(const char* name);
  static void setSPValue(const char* name, int64_t value);
  static void addSPValue(const char* name, int64_t delta);

  static ArmMaster* getArmMaster(int id);
  static eng::Array* getArmMasterArray();
  static ArmData* getArmData(int id);
  static eng::Array* getArmDataArray();
  static void setArmData(ArmData* row);

  static CharacterMaster* getCharacterMaster(int id);
  static CharacterData* getCharacterData(int id);
  static eng::Array* getCharacterDataArray();
  static void setCharacterData(CharacterData* row);

  static ItemMaster* getItemMaster(int id);
  static eng::Array* getItemMasterArray();
  static ItemData* getItemData(int id);
  static eng::Array* getItemDataArray();
  static void setItemData(ItemData* row);

  /// The row of that kind (5 = boss) and stage index, or null.
  static EnemyData* getEnemyData(int type, int area);

  /// Presents still to be claimed (flag 1), in table order.
  static eng::Array* getPresents();
  static int getPresentNum(const char* presentId);
  /// The Japanese name on a Japanese device, the other name elsewhere; "" without a row.
  static std::string getPresentStr(const char* presentId);
  /// Marks the present claimed (flag 0).
  static void setPresentFlag(const char* presentId);

  /// Groups every write up to the matching commitWrites() into one transaction, so a kill or
  /// a failure leaves all of them or none (nested groups join the outer one). The trace events
  /// of the group reach the trace when it is committed, with "ok": false when it failed. Once a
  /// write of the group failed its later writes are not run. Player actions use PlayerAction.
  static void beginWrites();
  /// False, with every write of the group undone, when any of them or the commit failed.
  static bool commitWrites();
  /// Whether the last write (or group of writes) was stored.
  static bool lastWriteOk();
  /// Hands an event about what a player action wrote to the run trace: at once outside a group,
  /// else after the group's commit, with "ok": false when the group failed.
  static void traceAfterCommit(const char* name, nlohmann::json fields);
  /// How many player actions (groups, or single writes outside any) failed to be stored in this
  /// session: a caller that tried something compares it before and after.
  static int failedActions();
  /// The alert the hub shows now, in the player's language, or "" for none: a damaged save
  /// file that was moved aside (told once), or writes that fail (told once per session).
  static std::string takeDataAlert();
  /// Forgets the failures already told (tests).
  static void resetWriteState();

  /// Offers whose reward is still to be claimed (flag 1), in table order.
  static eng::Array* getAppToApps();
  static std::string getAppId(const char* name);
  /// Marks the offer's reward claimed (flag 0).
  static void setAppToAppFlag(const char* name);
};

/// One player action: a purchase with its price and grant, a tutorial step with what it gives,
/// a heart spent with its recover time, a claim with its credit. Every GameModel write from its
/// creation to end() (or its destruction) is one transaction: stored together, or, when any of
/// them or the commit fails, none of them, with one log line naming the action. Actions opened
/// inside another join it. The player is told of failing writes by the hub's data alert.
///
///     PlayerAction buy("a weapon level-up");
///     ...writes...
///     if (!buy.end()) { nothing was stored }
class PlayerAction {
public:
  /// `what` names the action in the log line of a failure; it must outlive the action.
  explicit PlayerAction(const char* what);
  ~PlayerAction();
  /// Commits (when outermost) and says whether every write of the action was stored; later
  /// calls repeat the answer.
  bool end();

  PlayerAction(const PlayerAction&) = delete;
  PlayerAction& operator=(const PlayerAction&) = delete;

private:
  const char* what_;
  bool ended_ = false;
  bool ok_ = false;
};
