#include "data/MasterDataSeeder.h"

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/AppToAppManager.h"
#include "data/ArmData.h"
#include "data/ArmDataManager.h"
#include "data/ArmMaster.h"
#include "data/ArmMasterManager.h"
#include "data/CharacterData.h"
#include "data/CharacterDataManager.h"
#include "data/CharacterMaster.h"
#include "data/CharacterMasterManager.h"
#include "data/CsvReader.h"
#include "data/EnemyData.h"
#include "data/EnemyDataManager.h"
#include "data/GameModel.h"
#include "data/ItemData.h"
#include "data/ItemDataManager.h"
#include "data/ItemMaster.h"
#include "data/ItemMasterManager.h"
#include "data/PlayerParameterManager.h"
#include "data/PlayerPrameter.h"
#include "data/PresentManager.h"
#include "data/SystemParameter.h"
#include "data/SystemParameterManager.h"
#include "data/TarnDatabase.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"

const char* const MasterDataSeeder::kBackgroundMusic[4] = {
    "BGM_Battle.mp3", "BGM_Boss.mp3", "BGM_Clear.mp3", "BGM_Start.mp3"};

const char* const MasterDataSeeder::kSoundEffects[20] = {
    "System_Alert.wav",      "System_BossDamage.wav", "System_BossDead.wav",
    "System_BtnPush.wav",    "System_Cancel.wav",     "System_Damage_0.wav",
    "System_Damage_1.wav",   "System_Dead.wav",       "System_DoorOpen.wav",
    "System_EnemyDead.wav",  "System_GachaEnd.wav",   "System_GachaStart.wav",
    "System_GameStart.wav",  "System_ItemGet.wav",    "System_LevelUp.wav",
    "System_Meter.wav",      "System_Recover.wav",    "System_ResultEnd.wav",
    "System_StageClear.wav", "System_Warp.wav"};

const char* const MasterDataSeeder::kAtlases[5] = {"Enemy.plist", "Player.plist",
                                                   "Character.plist", "Princess.plist",
                                                   "Map.plist"};

namespace {

// One CSV row; every accessor reads a field that the row is known to have.
class Fields {
public:
    explicit Fields(eng::Array* row) : row_(row) {}
    eng::String* text(size_t i) const { return row_->objectAt<eng::String>(i); }
    int integer(size_t i) const { return text(i)->intValue(); }
    float single(size_t i) const { return text(i)->floatValue(); }
    // A real field truncated toward zero; values outside the int range saturate.
    int truncated(size_t i) const {
        double value = std::trunc(text(i)->doubleValue());
        if (!(value == value)) return 0;  // not a number
        if (value >= 2147483647.0) return 2147483647;
        if (value <= -2147483648.0) return -2147483647 - 1;
        return static_cast<int>(value);
    }

private:
    eng::Array* row_;
};

// What a table already holds: its ids and, for the parameter tables, its names.
struct Held {
    std::set<int> ids;
    std::set<std::string> names;
};

Held heldRows(TarnBaseManager* manager, bool byName) {
    Held present;
    std::string sql =
        "select id" + std::string(byName ? ", name" : "") + " from " + manager->getTableName();
    for (const auto& item : *manager->sqlPrepare(sql.c_str())) {
        auto* row = static_cast<eng::Dictionary*>(item.get());
        present.ids.insert(row->stringForKey("id")->intValue());
        if (byName) present.names.insert(row->stringForKey("name")->str());
    }
    return present;
}

// Fills the table of `Manager` from `fileName` with every row it lacks, all in one
// transaction, so a kill or a full disk leaves the table as it was and the next start tries
// again. A row is lacking when no row has its id (its name, for the parameter tables `byName`):
// a first start fills the whole table, a table found short (a master file that gained rows,
// a parameter added in a later version) gets the missing rows, and rows already there, the
// player's values among them, are never written. `fill` sets an entity's keys from the row, in
// the table's order; a later row with the same id overwrites an earlier one.
template <class Manager, class Entity>
void seedTable(const char* fileName, size_t fieldsNeeded,
               const std::function<void(Entity*, const Fields&, bool first)>& fill,
               bool byName = false) {
    auto* manager = Manager::create();
    if (!manager) return;
    auto* rows = CsvReader::createArrayFromCsv(fileName);
    const Held present = heldRows(manager, byName);
    std::vector<std::pair<eng::Array*, bool>> missing;  // row, first of the file
    size_t number = 0;
    for (const auto& item : *rows) {
        ++number;
        auto* row = static_cast<eng::Array*>(item.get());
        if (row->count() < fieldsNeeded) {
            ENG_LOGE("%s: row %zu has %zu fields, %s needs %zu; the row is skipped", fileName,
                     number, row->count(), manager->getTableName().c_str(), fieldsNeeded);
            continue;
        }
        Fields fields(row);
        const bool there = byName ? present.names.count(fields.text(1)->str()) != 0
                                  : present.ids.count(fields.integer(0)) != 0;
        if (!there) missing.emplace_back(row, number == 1);
    }
    if (missing.empty()) return;

    TarnDatabase& database = manager->database();
    database.begin();
    for (const auto& [row, first] : missing) {
        auto* entity = Entity::create();
        fill(entity, Fields(row), first);
        // A parameter whose id another name took joins the table under a new id.
        if (byName && present.ids.count(entity->getId()) != 0) entity->removeObjectForKey("id");
        manager->store(entity, true);
    }
    const char* table = manager->getTableName().c_str();
    if (!database.commit() && !database.failsQuietly()) {
        ENG_LOGE(
            "%s: filling it from %s failed; it is left as it was and tried again at the next "
            "start",
            table, fileName);
    } else if (present.ids.empty()) {
        ENG_LOGI("%s: seeded %zu rows from %s", table, missing.size(), fileName);
    } else {
        ENG_LOGW("%s: held %zu rows, %s has %zu more; added them", table, present.ids.size(),
                 fileName, missing.size());
    }
}

template <class Manager, class Entity>
void seedParameters(const char* fileName) {
    seedTable<Manager, Entity>(
        fileName, 3,
        [](Entity* e, const Fields& f, bool) {
            e->setId(f.integer(0));
            e->setName(f.text(1));
            e->setValue(f.integer(2));
        },
        true);
}

void seedEnemyData() {
    seedTable<EnemyDataManager, EnemyData>(
        "EnemyData.csv", 10, [](EnemyData* e, const Fields& f, bool) {
            e->setId(f.integer(0));
            e->setName(f.text(1));
            e->setJaName(f.text(2));
            e->setType(f.integer(3));
            e->setArea(f.integer(4));
            e->setHp(f.integer(5));
            e->setAtack(f.integer(6));
            e->setAtackType(f.integer(7));
            e->setGold(f.integer(8));
            e->setExp(f.integer(9));
        });
}

void seedArms() {
    // The file holds the gold values before the silver ones, the reverse of the table.
    seedTable<ArmMasterManager, ArmMaster>(
        "ArmMaster.csv", 14, [](ArmMaster* e, const Fields& f, bool) {
            e->setId(f.integer(0));
            e->setName(f.text(1));
            e->setJaName(f.text(2));
            e->setCost(f.integer(3));
            e->setAtackPoint(f.integer(4));
            e->setDefaultGold(f.integer(5));
            e->setAtackInterval(f.single(6));
            e->setAtackVer(f.integer(7));
            e->setDiscription(f.text(8));
            e->setJaDiscription(f.text(9));
            e->setgoldFlag(f.integer(10));
            e->setsilverFlag(f.integer(11));
            e->setgoldDrop(f.single(12));
            e->setsilverDrop(f.single(13));
        });
    // The player starts owning exactly the first weapon of the file.
    seedTable<ArmDataManager, ArmData>("ArmMaster.csv", 1,
                                       [](ArmData* e, const Fields& f, bool first) {
                                           e->setId(f.integer(0));
                                           e->setStock(0);
                                           e->setLevel(0);
                                           e->setComposite(0);
                                           if (first) e->setStock(1);
                                       });
}

void seedItems() {
    // Here the Japanese name comes before the other one, the reverse of the other files.
    seedTable<ItemMasterManager, ItemMaster>(
        "ItemMaster.csv", 10, [](ItemMaster* e, const Fields& f, bool) {
            e->setId(f.integer(0));
            e->setJaName(f.text(1));
            e->setName(f.text(2));
            e->setSkillVer(f.integer(3));
            e->setSkillFirstPoint(f.integer(4));
            e->setSkillSecondPoint(f.truncated(5));
            e->setDrop(f.integer(6));
            e->setStock(f.integer(7));
            e->setDiscription(f.text(8));
            e->setJaDiscription(f.text(9));
        });
    seedTable<ItemDataManager, ItemData>("ItemMaster.csv", 1,
                                         [](ItemData* e, const Fields& f, bool) {
                                             e->setId(f.integer(0));
                                             e->setStock(0);
                                         });
}

void seedCharacters() {
    seedTable<CharacterMasterManager, CharacterMaster>(
        "CharacterMaster.csv", 11, [](CharacterMaster* e, const Fields& f, bool) {
            e->setId(f.integer(0));
            e->setName(f.text(1));
            e->setJaName(f.text(2));
            e->setJewel(f.integer(3));
            e->setSkillVer(f.integer(4));
            e->setDefaultFirstPoint(f.integer(5));
            e->setDefaultSecondPoint(f.truncated(6));
            e->setDefaultGold(f.integer(7));
            e->setDefaultUseNum(f.integer(8));
            e->setDiscription(f.text(9));
            e->setJaDiscription(f.text(10));
        });
    // The first companion of the file starts unlocked.
    seedTable<CharacterDataManager, CharacterData>(
        "CharacterMaster.csv", 1, [](CharacterData* e, const Fields& f, bool first) {
            e->setId(f.integer(0));
            e->setLevel(0);
            e->setUnlock(0);
            if (first) e->setUnlock(1);
        });
}

}  // namespace

void MasterDataSeeder::initData() {
    seedTables();
    preloadMedia();
}

void MasterDataSeeder::seedTables() {
    for (size_t i = 0; i < kSeedParts; ++i) seedPart(i);
}

void MasterDataSeeder::seedPart(size_t i) {
    switch (i) {
        case 0: seedParameters<PlayerParameterManager, PlayerPrameter>("PlayerParameter.csv"); break;
        case 1: seedParameters<SystemParameterManager, SystemParameter>("SystemParameter.csv"); break;
        case 2: seedEnemyData(); break;
        case 3: seedArms(); break;
        case 4: seedItems(); break;
        case 5: seedCharacters(); break;
        case 6:
            // The online tables have no master file; the server's answers fill them later.
            // Making their managers here creates them, so the first start leaves every table
            // in place.
            PresentManager::create();
            AppToAppManager::create();
            break;
        default: break;
    }
}

void MasterDataSeeder::preloadMedia() {
    auto* audio = eng::AudioEngine::getInstance();
    for (const char* music : kBackgroundMusic) audio->preloadBackgroundMusic(music);
    for (const char* effect : kSoundEffects) audio->preloadEffect(effect);
    auto* frames = eng::SpriteFrameCache::getInstance();
    for (const char* atlas : kAtlases) frames->addSpriteFramesWithFile(atlas);
    audio->setBackgroundMusicVolume(static_cast<float>(GameModel::getSPValue("BGM")));
    audio->setEffectsVolume(static_cast<float>(GameModel::getSPValue("SE")));
}
