// The real game code against the project's own API server (the embervale-server program on a
// free loopback port, started here): a fresh player gets an id and a secret, is offered a
// present and a push present set up with the admin command, claims both once (a second claim
// is refused and pays nothing), redeems a friend's invitation id, and the friend finds the
// invitation present in their next list. With the server stopped, a claim recovers the screen
// and writes nothing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/GameSettings.h"
#include "data/GameModel.h"
#include "data/LocalizedString.h"
#include "data/Present.h"
#include "data/PresentManager.h"
#include "data/TarnDatabase.h"
#include "data/TestWriteFaults.h"
#include "engine/io/UserDefault.h"
#include "engine/ui/EditBox.h"
#include "menu/MenuScene.h"
#include "menu/TabBtn.h"
#include "support/ApiServerProcess.h"
#include "support/ApiTestClient.h"
#include "support/OnlineFixture.h"
#include "treasure/InputLayer.h"
#include "treasure/SettingTeasureLayer.h"

namespace {

using testsupport::OnlineFixture;

std::string text(const char* key) { return LocalizedString(key, nullptr); }

class EndToEndTest : public OnlineFixture {
  protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        server = std::make_unique<test::ApiServerProcess>(dataDir() + "server",
                                                          GameSettings::getInstance().getApiKey());
        ASSERT_TRUE(server->start()) << server->error();
        pointApiAt(server->rootUrl());
    }
    void TearDown() override {
        server.reset();
        OnlineFixture::TearDown();
    }

    std::string userId() const {
        return eng::UserDefault::getInstance()->getStringForKey("user_id");
    }

    // Calls of another player's game, made with the server tests' client.
    test::ApiTestClient otherGame() const {
        return test::ApiTestClient(server->port(), GameSettings::getInstance().getApiKey());
    }

    // Puts a claimed present back on the list, as a second device of the player would show it.
    static void offerAgain(const char* presentId) {
        Present* pattern = Present::create();
        pattern->setPresentId(std::string(presentId));
        auto* row = dynamic_cast<eng::Dictionary*>(
            PresentManager::create()->selectWithEntity(pattern)->lastObject());
        Present* present = TarnBaseEntity::createFromRow<Present>(row);
        ASSERT_NE(present, nullptr);
        present->setPresentGettableFlag(1);
        PresentManager::create()->save(present);
    }

    std::unique_ptr<test::ApiServerProcess> server;
};

TEST_F(EndToEndTest, AFreshPlayerClaimsEachRewardOnceAndInvitesAFriend) {
    // The first hub entry makes the player known to the server.
    ASSERT_NE(openTreasure(), nullptr);
    const std::string me = userId();
    ASSERT_EQ(me.size(), 8u) << "the server hands out an 8-character id";
    EXPECT_EQ(eng::UserDefault::getInstance()->getStringForKey("user_secret").size(), 32u);
    EXPECT_NE(rowWithText(": " + me), nullptr) << "the player's own invitation id is listed";

    ASSERT_EQ(server->admin({"add-present", "--name", "Launch gift", "--jewels", "50"}), 0);
    ASSERT_EQ(server->admin({"push-present", me, "30"}), 0);
    ASSERT_NE(openTreasure(), nullptr);  // the hub's state check on entry sees both
    EXPECT_EQ(GameModel::getSPValue("PushPresent"), 30);
    ASSERT_EQ(GameModel::getPresents()->count(), 1u);
    const std::string presentId =
        GameModel::getPresents()->objectAt<Present>(0)->getPresentId()->str();
    const int64_t start = jewels();

    tapRow(text("TREASURE_PUSH_PRESENT_PRE"));
    ASSERT_TRUE(awaitNetwork());
    EXPECT_EQ(okTreasureAlert(), text("TREASURE_PUSH_PRESENT_ALERT_SUCCESS"));
    EXPECT_EQ(jewels(), start + 30);
    EXPECT_EQ(GameModel::getSPValue("PushPresent"), 0);

    tapRow("Launch gift");
    ASSERT_TRUE(awaitNetwork());
    EXPECT_EQ(okTreasureAlert(), "Launch gift");
    EXPECT_EQ(jewels(), start + 80);
    EXPECT_EQ(rowWithText("Launch gift"), nullptr);

    // Second claims, as a stale screen would offer them: refused, nothing paid.
    GameModel::setSPValue("PushPresent", 30);
    offerAgain(presentId.c_str());
    treasure()->installBtn();
    tapRow(text("TREASURE_PUSH_PRESENT_PRE"));
    ASSERT_TRUE(awaitNetwork());
    EXPECT_EQ(okTreasureAlert(), text("TREASURE_PUSH_PRESENT_ALERT_FAILED"));
    tapRow("Launch gift");
    ASSERT_TRUE(awaitNetwork());
    const std::string refusal = okTreasureAlert();
    EXPECT_FALSE(refusal.empty());
    EXPECT_NE(refusal, text("NETWORK_ERROR_ALERT")) << "the server's own message";
    EXPECT_EQ(jewels(), start + 80);
    EXPECT_EQ(rowWithText("Launch gift"), nullptr);

    // A friend's game registers; the player types the friend's id.
    test::ApiTestClient friendGame = otherGame();
    const test::Player friendPlayer = friendGame.newPlayer();
    const std::string& friendId = friendPlayer.id;
    ASSERT_EQ(friendId.size(), 8u);
    tapRow(text("INVITATION_ID_INPUT_BTN"));
    auto* dialog = dynamic_cast<InputLayer*>(treasure()->getModalLayer());
    ASSERT_NE(dialog, nullptr);
    tapNode(dialog->getEditBox());
    dialog->getEditBox()->insertText(friendId);
    tapNode(dialog->getChildByTag(InputLayer::kTagMenu)->getChildByTag(InputLayer::kSendButton));
    ASSERT_TRUE(awaitNetwork());
    const std::string reward = okTreasureAlert();
    EXPECT_FALSE(reward.empty());
    EXPECT_GT(jewels(), start + 80);
    EXPECT_EQ(GameModel::getSPValue("Invitation"), 1);
    EXPECT_EQ(rowWithText(text("INVITATION_ID_INPUT_BTN")), nullptr);

    // The friend's next offer list holds the invitation present.
    const nlohmann::json friendList =
        friendGame.call("/masterdata/app2app/Android", {}, friendPlayer).body;
    bool invited = false;
    for (const auto& present : friendList["content"]["presents"])
        invited |= present.value("present_name", "") != "Launch gift";
    EXPECT_TRUE(invited) << friendList.dump();

    // Nobody can claim for the player with the public id alone.
    const int status = otherGame()
                           .raw("/users/present/get", "app_name=Embervale&user_id=" + me + "&",
                                {{"APIKEY", GameSettings::getInstance().getApiKey()}})
                           .status;
    EXPECT_EQ(status, 403);
}

TEST_F(EndToEndTest, WithTheServerStoppedAClaimRecoversTheScreenAndWritesNothing) {
    ASSERT_NE(openTreasure(), nullptr);
    ASSERT_EQ(server->admin({"add-present", "--name", "Launch gift", "--jewels", "50"}), 0);
    ASSERT_EQ(server->admin({"push-present", userId(), "30"}), 0);
    ASSERT_NE(openTreasure(), nullptr);
    ASSERT_NE(rowWithText("Launch gift"), nullptr);
    ASSERT_EQ(GameModel::getSPValue("PushPresent"), 30);
    server->stop();
    const int64_t before = jewels();
    tapRow("Launch gift");
    ASSERT_TRUE(awaitNetwork());
    EXPECT_EQ(okTreasureAlert(), text("NETWORK_ERROR_ALERT"));
    EXPECT_EQ(jewels(), before);
    EXPECT_NE(rowWithText("Launch gift"), nullptr);
    // The push present is not "no longer available": it waits on the server, still on offer.
    tapRow(text("TREASURE_PUSH_PRESENT_PRE"));
    ASSERT_TRUE(awaitNetwork());
    EXPECT_EQ(okTreasureAlert(), text("NETWORK_ERROR_ALERT"));
    EXPECT_EQ(jewels(), before);
    EXPECT_EQ(GameModel::getSPValue("PushPresent"), 30);
    EXPECT_NE(rowWithText(text("TREASURE_PUSH_PRESENT_PRE")), nullptr);
    // The hub goes on: its state check on a new entry fails quietly too.
    ASSERT_NE(openTreasure(), nullptr);
    EXPECT_NE(rowWithText("Launch gift"), nullptr);
    EXPECT_TRUE(tab(kTabBtnStart)->isEnabled());
}

// Grants the server made while the game could not store their credit (a full disk): the
// present and the push present stay on the list, and their next presses, once the disk has
// room (and after a new hub's check, which no longer offers the push present), are answered
// with the same grants and pay them, instead of "already received" and nothing.
TEST_F(EndToEndTest, GrantsWhoseCreditCouldNotBeStoredArePaidByTheNextPress) {
    if (!TestWriteFaults::available()) GTEST_SKIP() << "this build has no write fault layer";
    ASSERT_NE(openTreasure(), nullptr);
    ASSERT_EQ(server->admin({"add-present", "--name", "Launch gift", "--jewels", "50"}), 0);
    ASSERT_EQ(server->admin({"push-present", userId(), "30"}), 0);
    ASSERT_NE(openTreasure(), nullptr);
    ASSERT_NE(rowWithText("Launch gift"), nullptr);
    ASSERT_EQ(GameModel::getSPValue("PushPresent"), 30);
    const int64_t before = jewels();

    TarnDatabase::closeAll();  // the next connection opens through the fault layer
    TestWriteFaults::failWritesAfter(0);
    tapRow("Launch gift");
    ASSERT_TRUE(awaitNetwork());
    okTreasureAlert();
    tapRow(text("TREASURE_PUSH_PRESENT_PRE"));
    ASSERT_TRUE(awaitNetwork());
    okTreasureAlert();
    TestWriteFaults::failWritesAfter(-1);
    TarnDatabase::closeAll();
    EXPECT_EQ(jewels(), before) << "nothing of the credits was stored";

    ASSERT_NE(openTreasure(), nullptr);
    ASSERT_NE(rowWithText("Launch gift"), nullptr) << "the present is still to be claimed";
    ASSERT_NE(rowWithText(text("TREASURE_PUSH_PRESENT_PRE")), nullptr)
        << "the push present is still to be claimed";
    tapRow("Launch gift");
    ASSERT_TRUE(awaitNetwork());
    EXPECT_EQ(okTreasureAlert(), "Launch gift");
    tapRow(text("TREASURE_PUSH_PRESENT_PRE"));
    ASSERT_TRUE(awaitNetwork());
    EXPECT_EQ(okTreasureAlert(), text("TREASURE_PUSH_PRESENT_ALERT_SUCCESS"));
    EXPECT_EQ(jewels(), before + 80);
    EXPECT_EQ(rowWithText("Launch gift"), nullptr);
    ASSERT_NE(openTreasure(), nullptr);
    EXPECT_EQ(rowWithText(text("TREASURE_PUSH_PRESENT_PRE")), nullptr) << "paid once";
    EXPECT_EQ(jewels(), before + 80);
}

}  // namespace
