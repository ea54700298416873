/*
 * Gathers what the game's tables and texts refer to into one GameData record. Start with
 * defaults() and call readFrom() on the result: a weapon table that is found replaces the default
 * weapons, while enemies, shots, costumes and characters are only added. Columns are picked by
 * position after readCsv() has dropped empty fields, and projectileVersions() works on whatever
 * weapon table is left at the end.
 */
#include "GameData.h"

#include "Text.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace assetgen {

namespace {

bool slurp(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Neighbouring separators collapse, so "a,,b" gives two fields. Column numbers therefore count
// filled fields only, and blank lines disappear.
std::vector<std::string> splitNonEmpty(const std::string& s, char d) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == d) {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// Text without a leading number gives 0, which is how readFrom() passes over a heading row in the
// weapon table.
int toInt(const std::string& s) { return std::atoi(s.c_str()); }

}  // namespace

std::vector<std::vector<std::string>> readCsv(const std::string& path, bool* found) {
    std::string text;
    bool ok = slurp(path, text);
    if (found) *found = ok;
    std::vector<std::vector<std::string>> rows;
    if (!ok) return rows;
    for (std::string& line : splitNonEmpty(text, '\n')) {
        // A line holding just a carriage return becomes a row without fields, so callers must
        // check the row size before indexing.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        rows.push_back(splitNonEmpty(line, ','));
    }
    return rows;
}

GameData GameData::defaults() {
    GameData d;
    // Ids 13 to 24 cycle through versions 13 to 20: id 20 gets 20, and id 21 starts again at 13.
    for (int id = 1; id <= 24; ++id) d.weaponVersion[id] = id <= 12 ? id : 13 + (id - 13) % 8;
    for (int s = 1; s <= 6; ++s) d.shotPictures.insert(s);
    d.costumes.insert(0);
    for (int a = 1; a <= 20; ++a)
        for (int t = 1; t <= 6; ++t) d.enemyFrames.insert({a, t});
    return d;
}

std::set<int> GameData::projectileVersions() const {
    std::set<int> v;
    for (auto& [id, ver] : weaponVersion)
        if (ver > 12) v.insert(ver);
    // The hunter and the ninja shoot these two whatever the weapon table says.
    v.insert(14);
    v.insert(16);
    return v;
}

void GameData::readFrom(const std::string& dir) {
    bool found = false;
    auto arms = readCsv(dir + "/ArmMaster.csv", &found);
    if (found) {
        sourcesRead.push_back("ArmMaster.csv");
        weaponVersion.clear();  // the weapon table replaces the default weapons
    }
    for (const auto& row : arms) {
        if (row.size() < 8) continue;
        int id = toInt(row[0]);
        if (id <= 0) continue;
        weaponVersion[id] = toInt(row[7]);
        weaponName[id] = row[1];
    }
    auto enemies = readCsv(dir + "/EnemyData.csv", &found);
    if (found) sourcesRead.push_back("EnemyData.csv");
    for (const auto& row : enemies) {
        if (row.size() < 8) continue;
        // The table counts from 0, the stored pair from 1, with the area first.
        enemyFrames.insert({toInt(row[4]) + 1, toInt(row[3]) + 1});
        shotPictures.insert(toInt(row[7]));
    }
    auto params = readCsv(dir + "/PlayerParameter.csv", &found);
    if (found) sourcesRead.push_back("PlayerParameter.csv");
    for (const auto& row : params)
        if (row.size() >= 3 && row[1] == "PlayerColor") costumes.insert(toInt(row[2]));

    // Every character a label may have to show.
    for (const char* name : {"Localized_ja", "Localized_en", "PlayerParameter.csv", "SystemParameter.csv",
                             "EnemyData.csv", "ArmMaster.csv", "ItemMaster.csv", "CharacterMaster.csv", "Tips.csv"}) {
        std::string text;
        if (!slurp(dir + "/" + name, text)) continue;
        const bool language = std::string(name).find(".csv") == std::string::npos;
        if (language) sourcesRead.push_back(name);
        for (uint32_t cp : decodeUtf8(text)) {
            // Line breaks and other control characters have no glyph to draw.
            if (cp < 0x20) continue;
            textChars.insert(cp);
            if (language) languageChars.insert(cp);
        }
    }
}

}  // namespace assetgen
