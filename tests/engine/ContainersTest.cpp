// The engine containers: ordered dictionary, array and string objects, their ordering rules,
// ownership of the values and the text-to-number parses.
#include <gtest/gtest.h>

#include <climits>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"

namespace {

using eng::Array;
using eng::Dictionary;
using eng::String;

std::vector<std::string> keysOf(const Dictionary* d) { return d->allKeys(); }

class ContainersTest : public ::testing::Test {
  protected:
    // Counts the live objects before the test makes its own, so the check at the end compares a
    // difference and objects alive from elsewhere don't matter.
    void SetUp() override { liveAtStart_ = eng::Ref::liveObjectCount(); }
    void TearDown() override {
        // Objects from create() wait in the autorelease pool, so the drain must come before the
        // count or each of them would look like a leak. The test's local RefPtrs are already gone
        // here.
        eng::AutoreleasePool::current().drain();
        EXPECT_EQ(eng::Ref::liveObjectCount(), liveAtStart_) << "objects leaked";
    }
    int64_t liveAtStart_ = 0;
};

TEST_F(ContainersTest, DictionaryKeepsInsertionOrderAndMovesReplacedKeysToTheEnd) {
    auto* d = Dictionary::create();
    d->setString("1", "id");
    d->setString("Gold", "name");
    d->setString("7", "value");
    EXPECT_EQ(keysOf(d), (std::vector<std::string>{"id", "name", "value"}));
    d->setString("8", "name");  // replaced: moves to the end
    EXPECT_EQ(keysOf(d), (std::vector<std::string>{"id", "value", "name"}));
    EXPECT_EQ(d->stringForKey("name")->str(), "8");
    // Removing a key and setting it again also puts it last: value, name becomes value, name, id.
    d->removeObjectForKey("id");
    d->setString("2", "id");
    EXPECT_EQ(keysOf(d), (std::vector<std::string>{"value", "name", "id"}));
    EXPECT_EQ(d->count(), 3u);
    // The range loop must walk in the same order as allKeys(), checked here by joining key and
    // value pairs into one text.
    std::string walked;
    for (const auto& entry : *d)
        walked += entry.key + "=" + d->stringForKey(entry.key)->str() + ";";
    EXPECT_EQ(walked, "value=7;name=8;id=2;");
}

TEST_F(ContainersTest, DictionaryLookupsOfMissingOrOtherTypesGiveNull) {
    auto* d = Dictionary::create();
    d->setObject(Array::create(), "list");
    EXPECT_EQ(d->objectForKey("nothing"), nullptr);
    EXPECT_EQ(d->stringForKey("nothing"), nullptr);
    // The key exists but holds an Array, so the typed lookup gives null where the untyped one
    // below finds the object.
    EXPECT_EQ(d->stringForKey("list"), nullptr);
    EXPECT_NE(d->objectForKey("list"), nullptr);
    EXPECT_TRUE(d->hasKey("list"));
    d->setObject(nullptr, "list");  // null removes
    EXPECT_FALSE(d->hasKey("list"));
    EXPECT_EQ(d->count(), 0u);
}

TEST_F(ContainersTest, DictionaryHoldsItsValuesAndCopiesInOrder) {
    // Held by RefPtr because this test drains the pool halfway through, which would free objects
    // that only the pool keeps.
    eng::RefPtr<Dictionary> d(Dictionary::create());
    eng::RefPtr<String> kept(String::create("x"));
    d->setObject(kept.get(), "a");
    d->setObject(kept.get(), "a");  // setting the held value again keeps it alive
    // Drops the pool's pending release of the string, so the count below shows only lasting
    // owners.
    eng::AutoreleasePool::current().drain();
    EXPECT_EQ(kept->getReferenceCount(), 2u);  // our RefPtr and the dictionary
    EXPECT_EQ(d->stringForKey("a")->str(), "x");

    auto* copy = Dictionary::create();
    copy->setString("old", "b");
    // d now holds a, b while the copy holds just b. Copying sets a, then replaces b, which moves
    // behind it. A replacement that stayed in place would give b, a.
    d->setString("new", "b");
    copy->setObjectsFrom(*d);
    EXPECT_EQ(keysOf(copy), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(copy->stringForKey("b")->str(), "new");
    // Three owners before this call: the RefPtr, d and the copy. Emptying d must release just its
    // own share.
    d->removeAllObjects();
    EXPECT_EQ(kept->getReferenceCount(), 2u);  // our RefPtr and the copy
}

TEST_F(ContainersTest, ArrayIndexesOutsideGiveNull) {
    auto* a = Array::create();
    EXPECT_EQ(a->lastObject(), nullptr);
    EXPECT_EQ(a->objectAtIndex(0), nullptr);
    a->addObject(String::create("first"));
    a->addObject(nullptr);  // ignored
    a->addObject(String::create("second"));
    ASSERT_EQ(a->count(), 2u);
    EXPECT_EQ(a->objectAt<String>(0)->str(), "first");
    // The element is a String, so asking for a Dictionary gives null instead of a wrongly typed
    // pointer.
    EXPECT_EQ(a->objectAt<Dictionary>(0), nullptr);
    // A static_cast checks nothing at run time; it holds here because the last element was added
    // as a String.
    EXPECT_EQ(static_cast<String*>(a->lastObject())->str(), "second");
    // Index 2 equals the count, the first position past the end.
    EXPECT_EQ(a->objectAtIndex(2), nullptr);
    EXPECT_TRUE(a->containsObject(a->objectAtIndex(1)));
    a->removeObjectAtIndex(0);
    // One element is left by now, so index 5 is outside and must change nothing.
    a->removeObjectAtIndex(5);
    ASSERT_EQ(a->count(), 1u);
    EXPECT_EQ(a->objectAt<String>(0)->str(), "second");
}

TEST_F(ContainersTest, StringNumberParses) {
    // Both parses skip leading spaces, accept a sign and stop at the first character that doesn't
    // fit, so "+3x" gives 3. The integer parse drops the fraction (2.9 gives 2) and clamps to the
    // int limits, while the double keeps 99999999999. Text without a leading number gives 0.
    const struct {
        const char* text;
        int integer;
        double real;
    } cases[] = {
        {"42", 42, 42.0},
        {"  -7", -7, -7.0},
        {"+3x", 3, 3.0},
        {"2.9", 2, 2.9},
        {"0.800000", 0, 0.8},
        {"", 0, 0.0},
        {"abc", 0, 0.0},
        {"12\r", 12, 12.0},
        {"99999999999", INT_MAX, 99999999999.0},
        {"-99999999999", INT_MIN, -99999999999.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto* s = String::create(c.text);
        EXPECT_EQ(s->intValue(), c.integer);
        EXPECT_DOUBLE_EQ(s->doubleValue(), c.real);
    }
    // Two separately created strings are equal by their content; comparison with null is false.
    EXPECT_TRUE(String::create("a")->isEqual(String::create("a")));
    EXPECT_FALSE(String::create("a")->isEqual(nullptr));
}

}  // namespace
