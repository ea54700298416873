// The shipped language files: every key the screens look up has a text in both languages,
// both files hold the same keys, and no line is silently lost to the line rules.
#include <map>
#include <set>
#include <sstream>

#include "DataTestFixture.h"
#include "data/LocalizedString.h"
#include "engine/base/Platform.h"
#include "engine/io/FileUtils.h"

namespace {

// Every key that a screen, an alert or a share text looks up.
const char* const kScreenKeys[] = {
    "GAME_ARM",
    "GAME_FRIEND",
    "CLEAR_STAGE_FIRST",
    "TWEET_PROMOTION_BOSS",
    "TWEET_PROMOTION_BOSS_AFTER",
    "TWEET_BOSS_1",
    "TWEET_BOSS_2",
    "TWEET_BOSS_3",
    "TWEET_STR",
    "PAUSE_TITLE",
    "PAUSE_GAME_END",
    "PAUSE_GAME_RESUME",
    "PAUSE_TWEET",
    "TUTORIAL_SKILL",
    "TUTORIAL_SKILL_USE",
    "RESULT_TITLE",
    "RESULT_ARM",
    "RESULT_LENGTH",
    "RESULT_MONSTER",
    "RESULT_GOLD",
    "RESULT_EXP",
    "RESULT_MONSTER_NUM",
    "RESULT_HOME",
    "RESULT_QUEST_CLEAR",
    "TWEET_RESULT_1",
    "TWEET_RESULT_2",
    "NEXT_LEVEL",
    "STAGE_SHORT_HEART",
    "STAGE_RECOVER_HEART",
    "STAGE_SHORT_JEWEL",
    "HEART_RECOVER",
    "HEART_MIN",
    "HEART_SEC",
    "ARM_ATACK",
    "ARM_MAX_LEVEL",
    "ARM_COMPOSITE",
    "ARM_EQUIP",
    "ARM_EQUIP_NOW",
    "ARM_EQUIP_INPOSSIBLE",
    "CHARACTER_LEVELUP",
    "CHARACTER_UNLOCK",
    "CHARACTER_EQUIP",
    "CHARACTER_EQUIP_NOW",
    "GACHA_TITLE",
    "GACHA_TITLE_GOLD",
    "GACHA_GOLD_BTN",
    "GACHA_GOLD_SINGLE",
    "GACHA_ALERT_SINGLE_GOLD",
    "GACHA_ALERT_GOLD_SHORT",
    "MENU_BACK",
    "TUTORIAL_ARM",
    "TUTORIAL_ARM_COMPOSITE",
    "TUTORIAL_END",
    "SETTING_TREASURE",
    "SETTING_SOUND",
    "SETTING_SCORE",
    "SETTING_RECCOMEND",
    "SETTING_OTHER",
    "SETTING_SOUND_BGM_ON",
    "SETTING_SOUND_BGM_OFF",
    "SETTING_SOUND_SE_ON",
    "SETTING_SOUND_SE_OFF",
    "SETTING_SCORE_SCORE",
    "SETTING_SCORE_MONSTER",
    "SETTING_SCORE_CLEAR",
    "SETTING_OTHER_TARNAPP_WEB",
    "全力でおすすめするアプリ",
    "SETTING_OTHER_REVIEW",
    "SETTING_OTHER_BUG",
    "SETTING_OTHER_LINE",
    "TREASURE_PUSH_PRESENT_PRE",
    "TREASURE_PUSH_PRESENT_SU",
    "TREASURE_PUSH_PRESENT_ALERT_SUCCESS",
    "TREASURE_PUSH_PRESENT_ALERT_FAILED",
    "INVITATION_ID_LBL",
    "INVITATION_ID_INPUT_BTN",
    "INVITATION_ID_INPUT_LBL",
    "INVITATION_ID_INPUT_POST",
    "POST_SNS_STRING",
    "MENU_RECCOMEND_TARNAPP_DL_PREFIX",
    "MENU_RECCOMEND_TARNAPP_DL_SUFIX",
    "MENU_RECCOMEND_TARNAPP_DL_OK_PREFIX",
    "MENU_RECCOMEND_TARNAPP_DL_OK_SUFIX",
    "MENU_RECCOMEND_TARNAPP_DL_ALERT_PREFIX",
    "MENU_RECCOMEND_TARNAPP_DL_ALERT_SUFIX",
    "QUIT_PROMPT",
};

// Reads a shipped file whole. A missing file is reported here and gives an empty string, so the
// calling test goes on with no entries or lines to walk. The check is EXPECT because gtest's
// ASSERT macros can't be used in a function that returns a value.
std::string shippedText(const char* name) {
    auto text = eng::FileUtils::getInstance()->getFileData(name);
    EXPECT_TRUE(text.has_value()) << name << " is missing from the assets";
    return text.value_or("");
}

class ShippedLanguageFilesTest : public DataTest {};

TEST_F(ShippedLanguageFilesTest, EveryScreenKeyHasATextInBothLanguages) {
    for (auto language : {eng::LanguageType::English, eng::LanguageType::Japanese}) {
        eng::platform::setCurrentLanguage(language);
        // The reset comes after the language switch and before the first lookup, so that texts
        // looked up in the previous pass don't answer for this language.
        resetLocalizedStrings();
        for (const char* key : kScreenKeys) {
            const char* text = LocalizedString(key, nullptr);
            // This compares pointers, not characters: a key without an entry is recognised by
            // getting its own pointer back. An entry whose text happens to spell its key still
            // passes.
            EXPECT_NE(text, key) << key << " has no entry in " << localizedFileName();
            EXPECT_STRNE(text, "") << key << " is empty in " << localizedFileName();
        }
    }
}

TEST_F(ShippedLanguageFilesTest, BothFilesHoldTheSameKeysOnceEach) {
    std::map<std::string, std::set<std::string>> keysByFile;
    for (const char* file : {"Localized_en", "Localized_ja"}) {
        // Counted afresh for each file, so a key present once in both files stays at 1. The set in
        // keysByFile swallows repeats: a key written twice in one file gives a count of 2 here but
        // a single member there.
        std::map<std::string, int> seen;
        for (const auto& [key, text] : parseLocalizedEntries(shippedText(file))) {
            ++seen[key];
            EXPECT_EQ(text.find('"'), std::string::npos) << file << " " << key;
            EXPECT_EQ(text.find('\r'), std::string::npos) << file << " " << key;
            keysByFile[file].insert(key);
        }
        for (const auto& [key, count] : seen) EXPECT_EQ(count, 1) << file << " repeats " << key;
    }
    // A file that gave no entries counts as an empty set here, so it differs from the other unless
    // that one is empty too.
    EXPECT_EQ(keysByFile["Localized_en"], keysByFile["Localized_ja"]);
}

TEST_F(ShippedLanguageFilesTest, EveryLineIsAnEntryACommentOrBlank) {
    // A text containing "//" would turn its whole line into a comment and lose the entry.
    for (const char* file : {"Localized_en", "Localized_ja"}) {
        std::istringstream lines(shippedText(file));
        std::string line;
        int number = 0;
        // getline drops the '\n' but keeps a '\r', so a line with Windows line endings matches
        // none of the three kinds, not even a blank one.
        while (std::getline(lines, line)) {
            ++number;
            // rfind with position 0 tests the prefix only, so a comment has to start in the first
            // column and close on the same line.
            bool comment = line.rfind("/*", 0) == 0 && line.size() >= 2 &&
                           line.compare(line.size() - 2, 2, "*/") == 0;
            bool entry = line.size() > 4 && line.front() == '"' &&
                         line.compare(line.size() - 2, 2, "\";") == 0 &&
                         line.find("//") == std::string::npos &&
                         line.find("/*") == std::string::npos;
            EXPECT_TRUE(line.empty() || comment || entry) << file << ":" << number << ": " << line;
        }
    }
}

}  // namespace
