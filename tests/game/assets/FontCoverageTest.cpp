// Every bitmap font holds every character of every text drawn with it: the texts of both
// language files, the master data shown on the screens and the texts the code writes itself,
// each checked against the font its labels use. A missing character would be drawn as the
// font's replacement mark; the failure names the character, the text and the font.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AssetManifest.h"
#include "data/CsvReader.h"
#include "data/LocalizedString.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/base/String.h"
#include "engine/render/BMFontConfiguration.h"
#include "engine/render/TextLayout.h"

namespace {

const std::string kRoot = EMBERVALE_ASSET_DIR;

struct Text {
    std::string where;  // what shows it, for the failure message
    std::string text;
};

/// The texts of `keys` (all keys when empty) in both language files.
std::vector<Text> languageTexts(const std::vector<std::string>& keys = {}) {
    std::vector<Text> out;
    for (const char* file : {"Localized_ja", "Localized_en"}) {
        const std::string data = assetcheck::readFile(kRoot + "/" + file);
        EXPECT_FALSE(data.empty()) << file;
        for (const auto& [key, text] : parseLocalizedEntries(data)) {
            bool wanted = keys.empty();
            for (const std::string& k : keys) wanted = wanted || k == key;
            if (wanted) out.push_back({std::string(file) + " " + key, text});
        }
    }
    return out;
}

/// Every field of the master files: names, descriptions, tips (numbers are checked alike).
std::vector<Text> masterTexts() {
    std::vector<Text> out;
    for (const char* file :
         {"ArmMaster.csv", "ItemMaster.csv", "CharacterMaster.csv", "EnemyData.csv", "Tips.csv"}) {
        const std::string data = assetcheck::readFile(kRoot + "/" + file);
        EXPECT_FALSE(data.empty()) << file;
        eng::RefPtr<eng::Array> rows(CsvReader::parse(data));
        int line = 0;
        for (const auto& row : *rows) {
            ++line;
            for (const auto& field : *static_cast<eng::Array*>(row.get())) {
                out.push_back({std::string(file) + " line " + std::to_string(line),
                               static_cast<eng::String*>(field.get())->str()});
            }
        }
    }
    return out;
}

std::vector<Text> fixed(std::initializer_list<const char*> texts) {
    std::vector<Text> out;
    for (const char* t : texts) out.push_back({std::string("the code's \"") + t + "\"", t});
    return out;
}

std::vector<Text> joined(std::vector<std::vector<Text>> parts) {
    std::vector<Text> out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

struct FontUse {
    const char* font;
    std::vector<Text> texts;
};

std::string missingCharacters(const eng::BMFontConfiguration& font,
                              const std::vector<Text>& texts) {
    std::string report;
    for (const Text& t : texts) {
        for (char32_t c : eng::TextLayout::decodeUtf8(t.text)) {
            if (c == U'\n' || font.glyph(c)) continue;
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            report += std::string("  ") + code + " in " + t.where + ": \"" + t.text + "\"\n";
        }
    }
    return report;
}

TEST(FontCoverageTest, EveryFontHoldsEveryCharacterOfTheTextsDrawnWithIt) {
    // No director runs here: the parsed fonts and rows go to a pool of the test's own.
    eng::AutoreleasePool::pushPool();
    const std::vector<FontUse> uses = {
        // Titles, buttons, alerts, captions, names and descriptions: every localised text.
        {"LevelUp.fnt", joined({languageTexts(), masterTexts(),
                                fixed({"OK", "CANCEL", "New!", "全力でおすすめするアプリ",
                                       "0123456789 / %", "Lv x G M pt Exp ( )"})})},
        // The HUD, the player box and the icon buttons: numbers, levels and the HUD's
        // companion caption.
        {"LevelUp_En.fnt", joined({languageTexts({"GAME_FRIEND"}),
                                   fixed({"HP", "0123456789 / -", "Level 12", "Lv3", "x2"})})},
        // Rewards, result marks and the skill marks.
        {"Yellow_Eisu.fnt",
         fixed({"0123456789G x2", "● ◯ ", "LevelUp!!", "New!", "[New!!]", "[Clear!!]"})},
    };
    for (const FontUse& use : uses) {
        SCOPED_TRACE(use.font);
        std::string error;
        eng::RefPtr<eng::BMFontConfiguration> font(eng::BMFontConfiguration::createWithText(
            assetcheck::readFile(kRoot + "/HD/" + use.font), use.font, &error));
        ASSERT_NE(font, nullptr) << error;
        ASSERT_FALSE(use.texts.empty());
        const std::string missing = missingCharacters(*font, use.texts);
        font = nullptr;
        EXPECT_TRUE(missing.empty()) << use.font << " lacks characters (regenerate the fonts with "
                                     << "tools/assetgen):\n"
                                     << missing;
    }
    eng::AutoreleasePool::popPool();
}

}  // namespace
