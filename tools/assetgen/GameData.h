#pragma once
// What the generator needs to know from the shipped game data: which weapon ids, attack
// versions, shot pictures and costumes exist, and every character the texts use. Missing files
// leave the defaults in place, so the generator also works before the data is written.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace assetgen {

struct GameData {
    std::map<int, int> weaponVersion;      // weapon id -> attack version
    std::map<int, std::string> weaponName; // weapon id -> display name (for the contact sheet)
    std::set<int> shotPictures;            // EnemyEffect_%d numbers
    std::set<int> costumes;                // Player_%d_... costume numbers
    std::set<std::pair<int, int>> enemyFrames;  // (area + 1, type + 1)
    std::set<uint32_t> textChars;          // every character of the language files and CSVs
    std::set<uint32_t> languageChars;      // every character of the two language files
    std::vector<std::string> sourcesRead;  // files that were found

    /// Defaults: weapons 1..24 (versions 1..12 area, 13..20 projectile), shots 1..6, costume 0.
    static GameData defaults();
    /// Adds what the files in `assetDir` name on top of the defaults.
    void readFrom(const std::string& assetDir);

    /// Attack versions above 12 of the weapons, plus 14 and 16 that the hunter and the ninja fire.
    std::set<int> projectileVersions() const;
};

/// Rows of a CSV file split the way the game splits them (no quoting, empty fields vanish).
std::vector<std::vector<std::string>> readCsv(const std::string& path, bool* found = nullptr);

}  // namespace assetgen
