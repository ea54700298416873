#pragma once
#include <cstddef>

// Prepares the persistent data and the shared media at every start. The first start creates
// the tables of "new.db" and fills each table from its CSV master file, one transaction per
// table; every later start adds, the same way, the rows a table lacks (a start that was killed
// halfway, a file that gained rows, a new parameter) and never touches the rows it holds.
// Every start then preloads the music, the sound effects and the sprite atlases and sets the
// volumes from the stored settings.
class MasterDataSeeder {
public:
    /// seedTables() then preloadMedia(). Runs on the main thread before the first menu.
    static void initData();

    /// Fills every table with the rows of its file it lacks (by id; by name for the two
    /// parameter tables), in this order: PlayerParameter, SystemParameter,
    /// EnemyData, ArmMaster, ArmData (from ArmMaster.csv; only the first weapon owned),
    /// ItemMaster, ItemData (from ItemMaster.csv), CharacterMaster, CharacterData (from
    /// CharacterMaster.csv; only the first companion unlocked). A row with fewer fields than
    /// its table needs is skipped with a log line naming the file and the row. The online
    /// tables (Present, AppToApp) are created empty.
    static void seedTables();
    /// seedTables() in parts, each a table and its player table, so that a caller can spread
    /// them over frames: part `i` of kSeedParts, in the order above.
    static constexpr size_t kSeedParts = 7;
    static void seedPart(size_t i);

    /// Preloads the four pieces of music and every sound effect, adds the five atlases to the
    /// sprite-frame cache, and sets the music and effects volumes from the "BGM" and "SE"
    /// settings (1 full, 0 silent).
    static void preloadMedia();

    static const char* const kBackgroundMusic[4];
    static const char* const kSoundEffects[20];
    static const char* const kAtlases[5];
};
