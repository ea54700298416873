// Language files: the line rules, the first-entry rule, the choice of file by language and
// the two-letter language code.
#include <cstring>

#include "DataTestFixture.h"
#include "data/LanguageCode.h"
#include "data/LocalizedString.h"
#include "engine/base/Platform.h"

namespace {

using eng::LanguageType;

// Each test writes small language files into the fixture's assets, looks keys up through
// LocalizedString and compares the texts. The loaded table is kept between lookups, so once it
// holds an entry, a changed file or device language shows only after resetLocalizedStrings(). Some
// tests leave that call out on purpose, to pin down what stays and what is read again. The
// two-letter code and the Japanese check follow the platform language directly, without the table.
class LocalizedStringTest : public DataTest {};

struct LineCase {
    const char* name;
    const char* line;  // one line of a language file
    const char* key;   // key looked up
    const char* text;  // expected result (the key itself when the line gives no entry)
};

TEST_F(LocalizedStringTest, LineRules) {
    const LineCase cases[] = {
        {"plain entry", "\"START\" = \"Start\";", "START", "Start"},
        {"no blanks around =", "\"START\"=\"Start\";", "START", "Start"},
        {"unquoted key without blank loses its last character", "START=\"Start\";", "STAR",
         "Start"},
        {"unquoted key with blank", "START = \"Start\";", "START", "Start"},
        {"text may contain =", "\"EQ\" = \"a = b\";", "EQ", "a = b"},
        {"backslash n is a line break", "\"TWO\" = \"first\\nsecond\";", "TWO",
         "first\nsecond"},
        {"web address makes a comment line", "\"URL\" = \"see https://example.org\";", "URL",
         "URL"},
        {"block comment marker", "/* \"C\" = \"c\"; */", "C", "C"},
        {"closing marker alone", "\"C\" = \"c\"; */", "C", "C"},
        {"no equals sign", "\"NOEQ\" \"text\";", "NOEQ", "NOEQ"},
        {"tabs around key and text", "\t\"TAB\"\t=\t\"tabbed\";\t", "TAB", "tabbed"},
        {"carriage return keeps quote and semicolon", "\"CR\" = \"text\";\r", "CR",
         "text\";\r"},
        {"several quotes and semicolons", "\"\"Q\"\" = \"\"x\"\";;", "Q", "x"},
        {"blanks inside quotes are kept", "\"SP\" = \" m \";", "SP", " m "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useFixtureAssets();
        // The second entry shows that an odd first line does not stop the lines after it from
        // loading. The line feed is added here, so the carriage return case really ends in CR LF:
        // the line is cut at the line feed, the return is left as its last character, and the
        // quote and semicolon before it are then no longer trimmed.
        writeAsset("Localized_en", std::string(c.line) + "\n\"OTHER\" = \"other\";\n");
        // OTHER alone fills the table, and a filled table is not read again, so without this reset
        // the second case would still see the first case's entries.
        resetLocalizedStrings();
        EXPECT_STREQ(LocalizedString(c.key, nullptr), c.text);
        EXPECT_STREQ(LocalizedString("OTHER", nullptr), "other");
    }
}

TEST_F(LocalizedStringTest, MissingKeyReturnsTheSamePointer) {
    useFixtureAssets();
    writeAsset("Localized_en", "\"A\" = \"a\";\n");
    const char* key = "NOT_THERE";
    // Comparing two char pointers with EXPECT_EQ compares addresses, so the caller's own pointer
    // must come back, not an equal copy. A caller with a temporary key must therefore keep it
    // alive as long as the result is used.
    EXPECT_EQ(LocalizedString(key, "comment is ignored"), key);
    EXPECT_STREQ(LocalizedString(nullptr, nullptr), "");
}

TEST_F(LocalizedStringTest, FirstEntryOfAKeyWinsAndTextsStayValid) {
    useFixtureAssets();
    writeAsset("Localized_en", "\"K\" = \"first\";\n\"K\" = \"second\";\n\"L\" = \"l\"");
    const char* first = LocalizedString("K", nullptr);
    EXPECT_STREQ(first, "first");
    EXPECT_STREQ(LocalizedString("L", nullptr), "l");  // last line without line feed counts
    EXPECT_EQ(LocalizedString("K", nullptr), first);    // same storage at every lookup
}

TEST_F(LocalizedStringTest, TableIsLoadedOnceAndRetriedWhileEmpty) {
    useFixtureAssets();
    // No reset is called from here on, because the test is about what the lookups do by
    // themselves.
    EXPECT_STREQ(LocalizedString("A", nullptr), "A");  // no file yet: the key shows
    writeAsset("Localized_en", "// nothing but a comment\n");
    EXPECT_STREQ(LocalizedString("A", nullptr), "A");  // an empty table is read again
    writeAsset("Localized_en", "\"A\" = \"loaded\";\n");
    EXPECT_STREQ(LocalizedString("A", nullptr), "loaded");
    writeAsset("Localized_en", "\"A\" = \"changed\";\n");
    EXPECT_STREQ(LocalizedString("A", nullptr), "loaded");  // kept for the rest of the run
}

TEST_F(LocalizedStringTest, JapaneseDeviceReadsTheJapaneseFileOnly) {
    useFixtureAssets();
    writeAsset("Localized_en", "\"HELLO\" = \"Hello\";\n");
    writeAsset("Localized_ja", "\"HELLO\" = \"こんにちは\";\n");
    // Chinese and Korean have two-letter codes of their own, yet their texts come from the English
    // file.
    const struct {
        LanguageType language;
        const char* text;
    } cases[] = {
        {LanguageType::Japanese, "こんにちは"}, {LanguageType::English, "Hello"},
        {LanguageType::Dutch, "Hello"},        {LanguageType::Korean, "Hello"},
        {LanguageType::Chinese, "Hello"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.language));
        // The language is set before the reset because the file is chosen when the table is
        // loaded.
        eng::platform::setCurrentLanguage(c.language);
        resetLocalizedStrings();
        EXPECT_STREQ(LocalizedString("HELLO", nullptr), c.text);
        EXPECT_EQ(isJapaneseLanguage(), c.language == LanguageType::Japanese);
        std::string ja = "ja", other = "other";
        EXPECT_EQ(japaneseOrOther(ja, other), c.language == LanguageType::Japanese ? ja : other);
    }
}

TEST_F(LocalizedStringTest, LanguageChangeTakesEffectOnlyAfterReload) {
    useFixtureAssets();
    writeAsset("Localized_en", "\"HELLO\" = \"Hello\";\n");
    writeAsset("Localized_ja", "\"HELLO\" = \"こんにちは\";\n");
    EXPECT_STREQ(LocalizedString("HELLO", nullptr), "Hello");
    eng::platform::setCurrentLanguage(LanguageType::Japanese);
    // Until a reset the two answers disagree: the texts are still English while the code already
    // says Japanese.
    EXPECT_STREQ(LocalizedString("HELLO", nullptr), "Hello");
    EXPECT_STREQ(currentLanguageStr(), "ja");  // the code itself is read afresh
}

TEST_F(LocalizedStringTest, TwoLetterLanguageCodes) {
    // The index is the numeric value of LanguageType, so reordering that enum breaks this list.
    // Values 0 and 6 both give "en", so a code cannot be turned back into one language.
    const char* expected[] = {"en", "zh", "fr", "it", "de", "es", "en",
                              "ru", "ko", "ja", "hu", "pt", "ar"};
    for (int code = 0; code <= 12; ++code) {
        eng::platform::setCurrentLanguage(static_cast<LanguageType>(code));
        EXPECT_STREQ(currentLanguageStr(), expected[code]) << "code " << code;
    }
    // A value beyond the list falls back to English.
    eng::platform::setCurrentLanguage(static_cast<LanguageType>(42));
    EXPECT_STREQ(currentLanguageStr(), "en");
}

}  // namespace
