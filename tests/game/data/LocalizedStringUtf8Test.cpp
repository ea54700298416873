// A language-file line that is not valid UTF-8 is named in the log with its line number, and
// its key shows the fallback (the key itself) instead of garbage; the other lines still load.
#include <fstream>
#include <sstream>

#include "DataTestFixture.h"
#include "data/LocalizedString.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"

namespace {

// Puts malformed byte sequences into language files and checks both ways the damage is reported.
// The first test goes through the whole path, from asset file to lookup and log file; the second
// calls the parser directly and inspects the entries and problems it returns. In both, only the
// bad line is lost.
class LocalizedStringUtf8Test : public DataTest {
  protected:
    void TearDown() override {
        eng::setLogFile("");
        // The table would otherwise keep this test's entries for whatever runs next in the same
        // process.
        resetLocalizedStrings();
        DataTest::TearDown();
    }
};

TEST_F(LocalizedStringUtf8Test, BadLinesAreLoggedWithTheirNumberAndShowTheKey) {
    struct Case {
        const char* name;
        std::string line;
    };
    // The overlong case is split into two literals because a hex escape takes in every hex digit
    // that follows: written together, \xaf and b would be read as the single escape \xafb.
    const Case cases[] = {
        {"a cut-short sequence", "\"BAD\" = \"caf\xc3\";"},
        {"a stray continuation byte", "\"BAD\" = \"\x80oops\";"},
        {"an overlong slash",
         "\"BAD\" = \"a\xc0\xaf"
         "b\";"},
        {"a surrogate", "\"BAD\" = \"\xed\xa0\x80\";"},
        {"a byte that never starts UTF-8", "\"BAD\" = \"\xff\";"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useFixtureAssets();
        const std::string log = (root_ / "game.log").string();
        // Every case expects the same message, so a log left from the case before could satisfy
        // the search below.
        std::remove(log.c_str());
        ASSERT_TRUE(eng::setLogFile(log));
        // The bad line is the third one, after GOOD and the comment, so the expected number shows
        // that comment lines are counted too.
        writeAsset("Localized_en",
                   "\"GOOD\" = \"Grüße\";\n// a comment\n" + c.line + "\n\"AFTER\" = \"after\";\n");
        resetLocalizedStrings();
        EXPECT_STREQ(LocalizedString("BAD"), "BAD");
        EXPECT_STREQ(LocalizedString("GOOD"), "Grüße");
        EXPECT_STREQ(LocalizedString("AFTER"), "after");
        eng::setLogFile("");
        std::stringstream text;
        text << std::ifstream(log).rdbuf();
        EXPECT_NE(text.str().find("Localized_en line 3 is not valid UTF-8; key \"BAD\""),
                  std::string::npos)
            << text.str();
    }
}

TEST_F(LocalizedStringUtf8Test, ABadKeyIsReportedWithoutItsBrokenBytes) {
    std::vector<LocalizedLineProblem> problems;
    const auto entries = parseLocalizedEntries("\"OK\" = \"ok\";\n\"K\xfe\" = \"x\";\n", &problems);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, "OK");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].line, 2);
    // The single broken byte FE becomes one U+FFFD replacement character, which is EF BF BD in
    // UTF-8.
    EXPECT_EQ(eng::utf8::sanitized(problems[0].key), "K\xef\xbf\xbd");
}

}  // namespace
