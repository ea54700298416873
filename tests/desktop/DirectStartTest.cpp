// The development start flag: what it accepts and what it refuses.
#include <gtest/gtest.h>

#include "desktop/app/DirectStart.h"

namespace {

using embervale::desktop::parseDirectStart;

// Checks parseDirectStart, which turns "stage:N" or "boss:N" into a stage index and a boss flag,
// and yields no value for other text.
TEST(DirectStart, AcceptsStageAndBossWithAStageIndex) {
    const struct {
        const char* text;
        int stage;
        bool boss;
    } cases[] = {{"stage:0", 0, false}, {"stage:19", 19, false}, {"boss:0", 0, true}, {"boss:7", 7, true}};
    for (const auto& c : cases) {
        auto start = parseDirectStart(c.text);
        ASSERT_TRUE(start.has_value()) << c.text;
        EXPECT_EQ(start->stage, c.stage) << c.text;
        EXPECT_EQ(start->boss, c.boss) << c.text;
    }
}

// Stage 19 is accepted above and 20 refused here, so the index ends at 19. "stage:3x" shows that
// the whole text must be consumed, not just leading digits.
TEST(DirectStart, RefusesAnythingElse) {
    for (const char* text : {"", "stage:", "stage:20", "stage:-1", "boss:x", "stage:3x", "field:2", "3"}) {
        EXPECT_FALSE(parseDirectStart(text).has_value()) << text;
    }
}

}  // namespace
