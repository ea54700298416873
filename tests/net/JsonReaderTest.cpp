// JsonReader: garbage never throws or crashes, typed getters keep their defaults for the
// wrong kind of value, and children share the document.
#include <gtest/gtest.h>

#include <limits>

#include "engine/net/JsonReader.h"

using eng::JsonReader;

namespace {

// Pins down how the reader treats bad text, exact lengths, nesting, value kinds and shared
// ownership. parse turns text into a reader, and member and at step down to child readers that may
// themselves be invalid. Because an invalid reader answers getters with the caller's default,
// lookups can be chained without checking each step. The garbage test runs the same set of getters
// over many broken texts.
TEST(JsonReader, GarbageGivesAnEmptyReaderWhoseGettersReturnDefaults) {
    const std::string deep(200000, '[');
    // Never closed, and deep enough to exhaust the stack of a parser that recursed once per
    // bracket.
    const std::string deepObjects = [] {
        std::string s;
        // Unlike the bracket run above, this text is well-formed JSON, so its 300 levels are the
        // sole reason to refuse it.
        for (int i = 0; i < 300; ++i) s += "{\"a\":";
        s += "1";
        for (int i = 0; i < 300; ++i) s += "}";
        return s;
    }();
    // The entry built with length 7 keeps its NUL byte in the middle; from the bare literal the
    // string would end there.
    const std::string cases[] = {
        "",
        " ",
        "{",
        "nul",
        "[1,2",
        "{\"a\":}",
        "{\"a\" 1}",
        "{} trailing",
        "NaN",
        "{\"a\":1,}",
        "'single'",
        std::string("{\"a\":\0}", 7),
        "\"\xff\xfe\"",  // invalid UTF-8 inside a string
        "\"\\ud800\"",   // a lone surrogate
        "<html><body>502 Bad Gateway</body></html>",
        deep,
        deepObjects,
        std::string(1 << 20, '\x01'),
    };
    for (const std::string& text : cases) {
        const JsonReader r = JsonReader::parse(text, "test input");
        EXPECT_FALSE(r.isValid()) << text.substr(0, 40);
        EXPECT_EQ(r.size(), 0u);
        EXPECT_EQ(r.getInt("a", 7), 7);
        EXPECT_EQ(r.getString("a", "d"), "d");
        EXPECT_FALSE(r.getBool("a"));
        EXPECT_FALSE(r.member("a").isValid());
        EXPECT_FALSE(r.at(0).isValid());
        EXPECT_EQ(r.dump(), "");
    }
}

TEST(JsonReader, ParsesExactlyTheGivenLength) {
    const char buffer[] = "{\"n\":12}GARBAGE";
    // The first 8 characters are exactly {"n":12}, so the text after them must not be read. With 7
    // the closing brace is missing and the parse fails.
    const JsonReader r = JsonReader::parse(std::string_view(buffer, 8));
    ASSERT_TRUE(r.isObject());
    EXPECT_EQ(r.getInt("n"), 12);
    EXPECT_FALSE(JsonReader::parse(std::string_view(buffer, 7)).isValid());
}

TEST(JsonReader, NestingUpToTheLimitIsAccepted) {
    std::string text;
    for (int i = 0; i < JsonReader::kMaxDepth; ++i) text += "[";
    text += "5";
    for (int i = 0; i < JsonReader::kMaxDepth; ++i) text += "]";
    JsonReader r = JsonReader::parse(text);
    ASSERT_TRUE(r.isValid());
    // Each pass replaces the reader with its own first child, so after kMaxDepth steps it stands
    // on the innermost 5.
    for (int i = 0; i < JsonReader::kMaxDepth; ++i) r = r.at(0);
    EXPECT_EQ(r.asInt(), 5);
    // Brackets inside strings are not nesting.
    EXPECT_TRUE(JsonReader::parse("[\"" + std::string(1000, '[') + "\\\"\"]").isValid());
}

TEST(JsonReader, TypedGettersTakeOnlyValuesOfTheirKindThatFit) {
    const JsonReader r = JsonReader::parse(R"({
        "int": 12, "neg": -12, "frac": 12.9, "negfrac": -12.9, "text": "12", "big": 3000000000,
        "huge": 1e300, "maxi64": 9223372036854775807, "u64": 18446744073709551615,
        "t": true, "f": false, "one": 1, "null": null, "name": "Ember\u00e9", "arr": [1], "obj": {}
    })");
    ASSERT_TRUE(r.isObject());
    struct IntCase {
        const char* key;
        int32_t asInt;
        int64_t asInt64;
    };
    // Fractions are cut toward zero, so -12.9 gives -12. Numbers outside the target's range give
    // the default: 3000000000 is above the 32-bit limit of 2147483647 but fits 64 bits, while u64
    // is too large for both. Text and booleans are not converted.
    const IntCase ints[] = {
        {"int", 12, 12},  {"neg", -12, -12},
        {"frac", 12, 12}, {"negfrac", -12, -12},
        {"text", -1, -1}, {"big", -1, 3000000000LL},
        {"huge", -1, -1}, {"maxi64", -1, std::numeric_limits<int64_t>::max()},
        {"u64", -1, -1},  {"t", -1, -1},
        {"null", -1, -1}, {"missing", -1, -1},
        {"arr", -1, -1},
    };
    for (const IntCase& c : ints) {
        EXPECT_EQ(r.getInt(c.key, -1), c.asInt) << c.key;
        EXPECT_EQ(r.getInt64(c.key, -1), c.asInt64) << c.key;
    }
    EXPECT_FLOAT_EQ(r.getFloat("frac"), 12.9f);
    EXPECT_FLOAT_EQ(r.getFloat("int"), 12.0f);
    EXPECT_FLOAT_EQ(r.getFloat("text", 2.5f), 2.5f);
    EXPECT_FLOAT_EQ(r.getFloat("huge", 2.5f), 2.5f);  // does not fit a float
    EXPECT_DOUBLE_EQ(r.getDouble("huge"), 1e300);

    EXPECT_TRUE(r.getBool("t"));
    // The default is true here, so a false result can only be the stored value.
    EXPECT_FALSE(r.getBool("f", true));
    EXPECT_FALSE(r.getBool("one"));  // only the literal true is true
    EXPECT_FALSE(r.getBool("text"));

    EXPECT_EQ(r.getString("name"), "Ember\xc3\xa9");
    EXPECT_EQ(r.getString("int", "none"), "none");
    EXPECT_EQ(r.getString("null", "none"), "none");
    EXPECT_TRUE(r.member("null").isNull());
    // A null member counts as present, although the typed getter above treats it like a missing
    // one.
    EXPECT_TRUE(r.has("null"));
    EXPECT_FALSE(r.has("missing"));
    // Reading members of things that are no objects gives defaults too.
    EXPECT_EQ(r.member("int").getInt("x", 3), 3);
    EXPECT_EQ(r.member("arr").getString("x", "d"), "d");
}

TEST(JsonReader, ChildrenInDocumentOrderShareTheDocument) {
    // Declared outside the block so that they outlive the root reader they are taken from.
    JsonReader child;
    JsonReader list;
    {
        const JsonReader root =
            JsonReader::parse(R"({"z":{"id":1},"a":[{"id":2},{"id":3}],"m":"x"})");
        ASSERT_EQ(root.size(), 3u);
        // The order z, a, m is not alphabetical, so a reader that sorted its keys would fail here.
        EXPECT_EQ(root.keyAt(0), "z");
        EXPECT_EQ(root.keyAt(1), "a");
        EXPECT_EQ(root.keyAt(2), "m");
        EXPECT_EQ(root.keyAt(3), "");
        // On an object, at counts members in document order, so index 0 is the value of "z".
        EXPECT_EQ(root.at(0).getInt("id"), 1);
        EXPECT_EQ(root.at(2).asString(), "x");
        child = root.member("z");
        list = root.member("a");
    }
    // The root reader is gone; its children still read the same tree.
    EXPECT_EQ(child.getInt("id"), 1);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.at(1).getInt("id"), 3);
    EXPECT_FALSE(list.at(2).isValid());
    // Array elements have no keys, so the answer is empty even for an index that exists.
    EXPECT_EQ(list.keyAt(0), "");
    EXPECT_EQ(list.dump(), R"([{"id":2},{"id":3}])");
}

}  // namespace
