#include "data/GameModel.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/AppToAppManager.h"
#include "data/ArmDataManager.h"
#include "data/ArmMasterManager.h"
#include "data/CharacterDataManager.h"
#include "data/CharacterMasterManager.h"
#include "data/DataEvents.h"
#include "data/EnemyDataManager.h"
#include "data/GameTableManager.h"
#include "data/ItemDataManager.h"
#include "data/ItemMasterManager.h"
#include "data/LanguageCode.h"
#include "data/LocalizedString.h"
#include "data/PlayerParameterManager.h"
#include "data/PlayerPrameter.h"
#include "data/PresentManager.h"
#include "data/SystemParameter.h"
#include "data/SystemParameterManager.h"
#include "data/TarnDatabase.h"
#include "data/TestWriteFaults.h"
#include "engine/base/Log.h"

namespace {

// What the model knows of its writes: whether the last one was stored, and the trace events
// of an open group of writes, which go to the trace once the group is committed (with
// "ok": false when it was not). Once a write of a group has failed, SQLite may already have
// rolled the transaction back; the group's later writes are not run, since they would commit
// on their own and store half the action.
struct WriteState {
    bool lastOk = true;
    int groupDepth = 0;
    bool groupFailed = false;
    bool groupBegan = false;  // the outermost group opened its transaction
    std::vector<std::pair<std::string, nlohmann::json>> pendingEvents;
    bool alertShown = false;
    int failedActions = 0;
    const char* action = nullptr;  // the player action of the open group, when one opened it
};
WriteState& writes() {
    static WriteState state;
    return state;
}

TarnDatabase& gameDatabase() {
    GameTableManager::expectGameSchema();  // before the file is first opened and checked
    return TarnDatabase::forFile(GameModel::kDatabaseFile);
}

void traceWrite(const char* name, nlohmann::json fields) {
    if (writes().groupDepth > 0) {
        writes().pendingEvents.emplace_back(name, std::move(fields));
        return;
    }
    dataevents::event(name, std::move(fields));
}

void traceParam(nlohmann::json fields) { traceWrite("param", std::move(fields)); }

// Whether a write may run now: not inside a group that has already failed.
bool mayWrite() {
    if (writes().groupDepth > 0 && writes().groupFailed) {
        writes().lastOk = false;
        return false;
    }
    return true;
}

// Keeps what a write gave: a failure outside a group is a failed action by itself.
void noteWrite(bool ok) {
    writes().lastOk = ok;
    if (ok) return;
    if (writes().groupDepth > 0) {
        writes().groupFailed = true;
        gameDatabase().failTransaction();
    } else {
        ++writes().failedActions;
    }
}

// a + b, held at the ends of the 64-bit range instead of wrapping.
int64_t saturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? INT64_MAX : INT64_MIN;
}

// The matching rows of `pattern` as entities of type Entity, in table order.
template <class Manager, class Entity>
eng::Array* selectTyped(const TarnBaseEntity* pattern) {
    auto* manager = Manager::create();
    auto* typed = eng::Array::create();
    if (!manager) return typed;
    auto* rows = pattern ? manager->selectWithEntity(pattern) : manager->selectAll();
    for (const auto& row : *rows) {
        typed->addObject(
            TarnBaseEntity::createFromRow<Entity>(static_cast<eng::Dictionary*>(row.get())));
    }
    return typed;
}

// The last matching row of `pattern`, or null.
template <class Manager, class Entity>
Entity* selectLast(const TarnBaseEntity* pattern) {
    auto* manager = Manager::create();
    if (!manager) return nullptr;
    auto* row = dynamic_cast<eng::Dictionary*>(manager->selectWithEntity(pattern)->lastObject());
    return TarnBaseEntity::createFromRow<Entity>(row);
}

template <class Manager, class Entity>
Entity* selectById(int id) {
    auto* pattern = Entity::create();
    pattern->setId(id);
    return selectLast<Manager, Entity>(pattern);
}

template <class Manager>
void saveRow(TarnBaseEntity* row) {
    if (!row || !mayWrite()) return;
    auto* manager = Manager::create();
    noteWrite(manager && manager->store(row));
}

// A column's text as the trace shows it: a number when it is one, else the text.
nlohmann::json traceValue(const std::string& text) {
    char* end = nullptr;
    const long long number = std::strtoll(text.c_str(), &end, 10);
    if (!text.empty() && end && *end == '\0') return number;
    return text;
}

// Saves a holdings row and reports it to the run trace as a "row" event with the columns
// whose text differs from the stored row (every column for a row not stored before), so
// scripts can follow levels, combines and stock.
template <class Manager, class Entity>
void saveTracedRow(Entity* row, const char* table) {
    if (!row) return;
    if (!dataevents::isRecording()) {
        // Nobody takes the event: no need to read the stored row to tell what changed.
        saveRow<Manager>(row);
        return;
    }
    Entity* before = row->hasKey("id") ? selectById<Manager, Entity>(row->getId()) : nullptr;
    saveRow<Manager>(row);
    const bool ok = writes().lastOk;
    nlohmann::json fields = {{"table", table}, {"id", row->getId()}};
    for (const auto& key : row->allKeys()) {
        if (key == "id") continue;
        const eng::String* now = row->stringForKey(key);
        const eng::String* was = before ? before->stringForKey(key) : nullptr;
        const std::string text = now ? now->str() : std::string();
        if (was && was->str() == text) continue;
        fields[key] = traceValue(text);
    }
    if (!ok) fields["ok"] = false;
    traceWrite("row", std::move(fields));
}

// One parameter table: its manager, entity type and the name the run trace gives it.
template <class Manager, class Entity>
struct ParameterTable {
    static Entity* read(const char* name, const char* table) {
        auto* pattern = Entity::create();
        pattern->setName(std::string(name ? name : ""));
        Entity* row = selectLast<Manager, Entity>(pattern);
        if (!row && !gameDatabase().failsQuietly())
            ENG_LOGW("GameModel: %s has no parameter named \"%s\"", table, name ? name : "");
        return row;
    }

    static int64_t get(const char* name, const char* table) {
        Entity* row = read(name, table);
        return row ? row->getValue() : 0;
    }

    // The row carries its id, so the save updates it in place.
    static void store(Entity* row, const char* name, int64_t value, const char* table) {
        row->setValue(value);
        bool ok = false;
        if (mayWrite()) {
            auto* manager = Manager::create();
            ok = manager && manager->store(row);
            noteWrite(ok);
        }
        nlohmann::json fields = {{"table", table}, {"name", name}, {"value", value}};
        if (!ok) fields["ok"] = false;
        traceParam(std::move(fields));
    }

    static void set(const char* name, int64_t value, const char* table) {
        if (Entity* row = read(name, table)) store(row, name, value, table);
    }

    static void add(const char* name, int64_t delta, const char* table) {
        Entity* row = read(name, table);
        if (!row) return;
        store(row, name, saturatingAdd(row->getValue(), delta), table);
    }
};

using PlayerTable = ParameterTable<PlayerParameterManager, PlayerPrameter>;
using SystemTable = ParameterTable<SystemParameterManager, SystemParameter>;

Present* presentById(const char* presentId) {
    auto* pattern = Present::create();
    pattern->setPresentId(std::string(presentId ? presentId : ""));
    return selectLast<PresentManager, Present>(pattern);
}

AppToApp* offerByName(const char* name) {
    auto* pattern = AppToApp::create();
    pattern->setName(std::string(name ? name : ""));
    return selectLast<AppToAppManager, AppToApp>(pattern);
}

}  // namespace

int64_t GameModel::getPPValue(const char* name) { return PlayerTable::get(name, "PP"); }
void GameModel::setPPValue(const char* name, int64_t value) { PlayerTable::set(name, value, "PP"); }
void GameModel::addPPValue(const char* name, int64_t delta) { PlayerTable::add(name, delta, "PP"); }
int64_t GameModel::getSPValue(const char* name) { return SystemTable::get(name, "SP"); }
void GameModel::setSPValue(const char* name, int64_t value) { SystemTable::set(name, value, "SP"); }
void GameModel::addSPValue(const char* name, int64_t delta) { SystemTable::add(name, delta, "SP"); }

ArmMaster* GameModel::getArmMaster(int id) { return selectById<ArmMasterManager, ArmMaster>(id); }
eng::Array* GameModel::getArmMasterArray() {
    return selectTyped<ArmMasterManager, ArmMaster>(nullptr);
}
ArmData* GameModel::getArmData(int id) { return selectById<ArmDataManager, ArmData>(id); }
eng::Array* GameModel::getArmDataArray() { return selectTyped<ArmDataManager, ArmData>(nullptr); }
void GameModel::setArmData(ArmData* row) { saveTracedRow<ArmDataManager>(row, "ArmData"); }

CharacterMaster* GameModel::getCharacterMaster(int id) {
    return selectById<CharacterMasterManager, CharacterMaster>(id);
}
CharacterData* GameModel::getCharacterData(int id) {
    return selectById<CharacterDataManager, CharacterData>(id);
}
eng::Array* GameModel::getCharacterDataArray() {
    return selectTyped<CharacterDataManager, CharacterData>(nullptr);
}
void GameModel::setCharacterData(CharacterData* row) {
    saveTracedRow<CharacterDataManager>(row, "CharacterData");
}

ItemMaster* GameModel::getItemMaster(int id) {
    return selectById<ItemMasterManager, ItemMaster>(id);
}
eng::Array* GameModel::getItemMasterArray() {
    return selectTyped<ItemMasterManager, ItemMaster>(nullptr);
}
ItemData* GameModel::getItemData(int id) { return selectById<ItemDataManager, ItemData>(id); }
eng::Array* GameModel::getItemDataArray() {
    return selectTyped<ItemDataManager, ItemData>(nullptr);
}
void GameModel::setItemData(ItemData* row) { saveRow<ItemDataManager>(row); }

EnemyData* GameModel::getEnemyData(int type, int area) {
    auto* pattern = EnemyData::create();
    pattern->setType(type);
    pattern->setArea(area);
    return selectLast<EnemyDataManager, EnemyData>(pattern);
}

eng::Array* GameModel::getPresents() {
    auto* pattern = Present::create();
    pattern->setPresentGettableFlag(1);
    return selectTyped<PresentManager, Present>(pattern);
}

int GameModel::getPresentNum(const char* presentId) {
    Present* row = presentById(presentId);
    return row ? row->getPresentNum() : 0;
}

std::string GameModel::getPresentStr(const char* presentId) {
    Present* row = presentById(presentId);
    if (!row) return {};
    return isJapaneseLanguage() ? row->getPresentStrJa()->str() : row->getPresentStr()->str();
}

void GameModel::setPresentFlag(const char* presentId) {
    if (Present* row = presentById(presentId)) {
        row->setPresentGettableFlag(0);
        saveRow<PresentManager>(row);
    }
}

eng::Array* GameModel::getAppToApps() {
    auto* pattern = AppToApp::create();
    pattern->setGettableFlag(1);
    return selectTyped<AppToAppManager, AppToApp>(pattern);
}

std::string GameModel::getAppId(const char* name) {
    AppToApp* row = offerByName(name);
    return row ? row->getAppId()->str() : std::string();
}

void GameModel::setAppToAppFlag(const char* name) {
    if (AppToApp* row = offerByName(name)) {
        row->setGettableFlag(0);
        saveRow<AppToAppManager>(row);
    }
}

void GameModel::beginWrites() {
    if (writes().groupDepth++ == 0) {
        writes().pendingEvents.clear();
        // A group that cannot be opened would let its writes commit one by one: none of them
        // runs then.
        writes().groupBegan = gameDatabase().begin();
        writes().groupFailed = !writes().groupBegan;
        return;
    }
    // Nested groups count on the outer transaction, when there is one.
    if (writes().groupBegan) gameDatabase().begin();
}

bool GameModel::commitWrites() {
    if (writes().groupDepth == 0) return false;
    if (--writes().groupDepth > 0) {
        if (writes().groupBegan) gameDatabase().commit();
        return !writes().groupFailed;
    }
    // A group that never began has no transaction to end.
    const bool began = writes().groupBegan && gameDatabase().inTransaction();
    writes().groupBegan = false;
    TestWriteFaults::nameCommit(writes().action ? writes().action : "a group of writes");
    const bool ok = began && gameDatabase().commit() && !writes().groupFailed;
    TestWriteFaults::nameCommit(nullptr);
    writes().action = nullptr;
    writes().groupFailed = false;
    writes().lastOk = ok;
    if (!ok) ++writes().failedActions;
    std::vector<std::pair<std::string, nlohmann::json>> events;
    events.swap(writes().pendingEvents);
    for (auto& [name, fields] : events) {
        if (!ok) fields["ok"] = false;
        dataevents::event(name.c_str(), std::move(fields));
    }
    return ok;
}

void GameModel::traceAfterCommit(const char* name, nlohmann::json fields) {
    traceWrite(name, std::move(fields));
}

int GameModel::failedActions() { return writes().failedActions; }

PlayerAction::PlayerAction(const char* what) : what_(what ? what : "a player action") {
    if (writes().groupDepth == 0) writes().action = what_;
    GameModel::beginWrites();
}

PlayerAction::~PlayerAction() { end(); }

bool PlayerAction::end() {
    if (ended_) return ok_;
    ended_ = true;
    const bool outermost = writes().groupDepth == 1;
    ok_ = GameModel::commitWrites();
    if (!ok_ && outermost) {
        ENG_LOGE("GameModel: %s could not be saved; nothing of it was kept", what_);
    }
    return ok_;
}

bool GameModel::lastWriteOk() { return writes().lastOk; }

std::string GameModel::takeDataAlert() {
    // A damaged file is told on the first hub after it was found (the log line has named the
    // kept copy; the alert only says what happened); failing writes once per session, since
    // every later write fails the same way.
    if (TarnDatabase::takeDamagedNotice()) return LocalizedString("DATA_DAMAGED_ALERT", nullptr);
    const int failure = TarnDatabase::firstWriteFailure();
    if (failure == 0 || writes().alertShown) return {};
    writes().alertShown = true;
    // The alert names the real cause: the folder, the file itself, the file beside it, or a
    // damaged file that had to stay where it is.
    using Failure = TarnDatabase::Failure;
    static const std::map<Failure, const char*> kKeys = {
        {Failure::Full, "DATA_SAVE_FAILED_FULL_ALERT"},
        {Failure::ReadOnly, "DATA_SAVE_FAILED_READONLY_ALERT"},
        {Failure::FileReadOnly, "DATA_SAVE_FAILED_FILE_READONLY_ALERT"},
        {Failure::SideFile, "DATA_SAVE_FAILED_SIDE_FILE_ALERT"},
        {Failure::DamagedInReadOnlyFolder, "DATA_DAMAGED_KEPT_READONLY_ALERT"},
        {Failure::DamagedTooManyCopies, "DATA_DAMAGED_KEPT_COPIES_ALERT"},
        {Failure::DamagedNotMoved, "DATA_DAMAGED_KEPT_ALERT"},
        {Failure::UnreadableHere, "DATA_UNREADABLE_HERE_ALERT"},
    };
    auto it = kKeys.find(TarnDatabase::firstWriteFailureKind());
    std::string text =
        LocalizedString(it == kKeys.end() ? "DATA_SAVE_FAILED_ALERT" : it->second, nullptr);
    if (auto at = text.find("%s"); at != std::string::npos) {
        text.replace(at, 2, TarnDatabase::firstWriteFailureFile());
    }
    ENG_LOGE("GameModel: progress cannot be saved (%s); the player has been told",
             sqlite3_errstr(failure));
    return text;
}

void GameModel::resetWriteState() {
    writes() = WriteState{};
    TarnDatabase::resetHealth();
}
