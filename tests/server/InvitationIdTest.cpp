// Player ids double as invitation ids that players copy by eye: new ones leave out the
// look-alikes I, l, 1, O and 0, while ids handed out before (any letter or digit) still redeem
// exactly as typed.
#include <gtest/gtest.h>

#include <set>

#include "server/SecureToken.h"
#include "support/ApiTestClient.h"
#include "support/LocalApiServer.h"

namespace {

using server::SecureToken;

TEST(InvitationIdTest, NewIdsUseEveryCharacterButTheLookAlikes) {
    const std::string text = SecureToken::randomText(20000, SecureToken::kIdAlphabet);
    ASSERT_EQ(text.size(), 20000u);
    const std::set<char> seen(text.begin(), text.end());
    EXPECT_EQ(seen.size(), 57u) << "every character of the alphabet is drawn";
    for (char c : std::string("Il1O0")) EXPECT_EQ(seen.count(c), 0u) << c;
    EXPECT_EQ(SecureToken::kIdAlphabet.find_first_of("Il1O0"), std::string_view::npos);

    test::LocalApiServer server;
    ASSERT_TRUE(server.start());
    for (int i = 0; i < 50; ++i) {
        const std::string id = server.store().issueUser().id;
        ASSERT_EQ(id.size(), 8u);
        EXPECT_EQ(id.find_first_of("Il1O0"), std::string::npos) << id;
        EXPECT_TRUE(SecureToken::isAlphanumeric(id)) << id;
    }
}

TEST(InvitationIdTest, AnIdFromTheOldAlphabetRedeemsAsTyped) {
    test::LocalApiServer server;
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(server.store().createUser("gILuuDs1", SecureToken::sha256Hex("old secret")));
    test::ApiTestClient api(server.port(), test::LocalApiServer::kDevelopmentKey);
    const test::Player invitee = api.newPlayer();
    const std::string path = "/users/invitation/input/user_id";
    EXPECT_EQ(api.call(path, {{"to_user_id", "glLuuDs1"}}, invitee).status, 404)
        << "a look-alike typed in its place is another id";
    EXPECT_EQ(api.call(path, {{"to_user_id", "gILuuDs1"}}, invitee).status, 200);
    // The old player's secret still works too.
    EXPECT_EQ(api.call("/masterdata/app2app/Android", {}, {"gILuuDs1", "old secret"})
                  .body["content"]["presents"]
                  .size(),
              1u);
}

}  // namespace
