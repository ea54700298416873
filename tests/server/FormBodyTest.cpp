// Decoding the game's form bodies: percent escapes, empty pairs, and what is refused.
#include <gtest/gtest.h>

#include "server/FormBody.h"

using server::FormBody;

namespace {

// Feeds raw form bodies to FormBody::parse() and compares the decoded pairs, or expects no value
// at all when the body is malformed. A case holds the body beside the pairs it must give, and the
// first test walks a table of them.
struct Decoded {
    const char* body;
    std::vector<std::pair<std::string, std::string>> pairs;
};

// Pairs are split before they are decoded, and only at the first =, so k=1=2 keeps 1=2 as its
// value.
TEST(FormBody, DecodesPairsInOrder) {
    const Decoded cases[] = {
        {"", {}},
        {"&", {}},
        {"app_name=Embervale&", {{"app_name", "Embervale"}}},
        {"present_id=12&app_name=Embervale&user_id=Ab3dE6gH&",
         {{"present_id", "12"}, {"app_name", "Embervale"}, {"user_id", "Ab3dE6gH"}}},
        // An id typed with & and = stays one value once encoded.
        {"to_user_id=a%26user_id%3Dx&app_name=Embervale&",
         {{"to_user_id", "a&user_id=x"}, {"app_name", "Embervale"}}},
        {"k=a%20b%2F%C3%A9&", {{"k", "a b/\xC3\xA9"}}},
        {"k=a+b&", {{"k", "a b"}}},
        {"flag&k=&&", {{"flag", ""}, {"k", ""}}},
        {"k=1=2", {{"k", "1=2"}}},
        {"%6B%65%79=v", {{"key", "v"}}},
    };
    for (const Decoded& c : cases) {
        auto form = FormBody::parse(c.body);
        ASSERT_TRUE(form.has_value()) << c.body;
        EXPECT_EQ(form->pairs(), c.pairs) << c.body;
    }
}

// One bad escape refuses the whole body, and a raw byte is held to UTF-8 just like an escaped one.
TEST(FormBody, RefusesBrokenEscapesAndNonUtf8) {
    for (const char* body : {"k=%", "k=%2", "k=%zz&", "k=%G0", "%=v", "k=%C3",  // cut UTF-8
                             "k=%C0%AF",                                        // overlong "/"
                             "k=%ED%A0%80",                                     // surrogate
                             "k=%FF", "k=\xC3"}) {
        EXPECT_FALSE(FormBody::parse(body).has_value()) << body;
    }
}

TEST(FormBody, FirstValueOfARepeatedKeyCounts) {
    auto form = FormBody::parse("present_id=1&present_id=2&");
    ASSERT_TRUE(form.has_value());
    EXPECT_EQ(form->get("present_id"), "1");
    // An absent key gives no value, which differs from a key sent with an empty one.
    EXPECT_FALSE(form->get("user_id").has_value());
}

}  // namespace
