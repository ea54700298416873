// Damaged pictures are found at start, not by a black screen: the start check reads every
// picture's header (a size the engine decodes), decodes whole the pictures no screen works
// without (map, alert, hero, HUD), names each failure, and a run that needs one of those is
// refused before its heart is spent. Fixtures are copies of the shipped asset tree with one
// picture damaged.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/AssetCheck.h"
#include "battle/RunCheck.h"
#include "data/GameModel.h"
#include "data/LocalizedString.h"
#include "data/MasterDataSeeder.h"
#include "engine/io/FileUtils.h"
#include "engine/render/BMFontConfiguration.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "menu/StartBtn.h"
#include "menu/StartLayer.h"
#include "menu/TarnAlertView.h"
#include "support/MenuFixture.h"
#include "support/TestFiles.h"
#include "support/TestPictures.h"

namespace {

namespace fs = std::filesystem;

void cutToHalf(const fs::path& path) {
    const std::string bytes = testsupport::readText(path.string());
    testsupport::writeText(path.string(), bytes.substr(0, bytes.size() / 2));
}

struct PictureDamage {
    const char* name;
    std::function<void(const fs::path& root)> apply;
    const char* named;  // the start check's line for it (the log has the details)
    bool screen;        // a picture no run can go without
};

const std::vector<PictureDamage>& pictureDamages() {
    static const std::vector<PictureDamage> cases = {
        {"missing map", [](const fs::path& r) { fs::remove(r / "HD/Map.png"); }, "Map.png: missing",
         true},
        {"empty map",
         [](const fs::path& r) { testsupport::writeText((r / "HD/Map.png").string(), ""); },
         "Map.png: not a picture the game can show", true},
        {"map cut in half", [](const fs::path& r) { cutToHalf(r / "HD/Map.png"); },
         "Map.png: cannot be decoded", true},
        {"garbage alert box",
         [](const fs::path& r) {
             testsupport::writeText((r / "HD/AlertView.png").string(), std::string(3000, '\x5a'));
         },
         "AlertView.png: not a picture the game can show", true},
        {"missing alert button", [](const fs::path& r) { fs::remove(r / "HD/AlertViewBtn.png"); },
         "AlertViewBtn.png: missing", true},
        {"hero sheet cut in half", [](const fs::path& r) { cutToHalf(r / "HD/Player.png"); },
         "Player.png: cannot be decoded", true},
        {"a picture claiming 60000 x 60000",
         [](const fs::path& r) {
             testsupport::writePngClaimingSize((r / "HD/Box_Start.png").string(), 60000, 60000);
         },
         "Box_Start.png: not a picture the game can show", false},
        {"an atlas sheet claiming 60000 x 60000",
         [](const fs::path& r) {
             testsupport::writePngClaimingSize((r / "HD/Enemy.png").string(), 60000, 60000);
         },
         "Enemy.png: not a picture the game can show", false},
    };
    return cases;
}

class DamagedPicturesTest : public testsupport::MenuFixture {
  protected:
    void TearDown() override {
        useAssets(EMBERVALE_ASSET_DIR);
        AssetCheck::resetForTests();
        MenuFixture::TearDown();
    }
};

TEST_F(DamagedPicturesTest, TheStartCheckNamesEachDamagedPictureAndWhetherRunsNeedIt) {
    for (const PictureDamage& d : pictureDamages()) {
        SCOPED_TRACE(d.name);
        const fs::path root = copyAssets();
        d.apply(root);
        eng::FileUtils::getInstance()->setAssetRoot(root.string());
        std::vector<std::string> screen;
        const auto problems = AssetCheck::checkInstalledAssets(&screen);
        ASSERT_EQ(problems.size(), 1u) << AssetCheck::alertText("", problems);
        EXPECT_EQ(problems[0].rfind(d.named, 0), 0u) << problems[0];
        EXPECT_EQ(screen, d.screen ? problems : std::vector<std::string>{});
    }
}

// At launch the splash decodes the screen pictures in the background; the start check judges
// those by that decode instead of decoding them again, and names the same faults.
TEST_F(DamagedPicturesTest, PicturesDecodedInTheBackgroundAreJudgedByThatDecode) {
    struct Case {
        const char* name;
        const char* damaged;  // under HD/, cut in half; null for a whole install
        const char* named;
    };
    for (const Case& c :
         {Case{"whole", nullptr, ""},
          Case{"map cut in half", "Map.png", "Map.png: cannot be decoded"},
          Case{"hero cut in half", "Player.png", "Player.png: cannot be decoded"}}) {
        SCOPED_TRACE(c.name);
        AssetCheck::resetForTests();
        const fs::path root = copyAssets();
        if (c.damaged) cutToHalf(root / "HD" / c.damaged);
        useAssets(root);
        eng::TextureCache* cache = eng::TextureCache::getInstance();
        cache->decodeInBackground({"Map.png", "Player.png", "AlertView.png"}, 0.5);
        AssetCheck::checkAtStart();
        // The data set-up takes the sheets before the check's result is asked for.
        cache->addImage("Map.png");
        cache->addImage("Player.png");
        const std::vector<std::string> refused = RunCheck::runProblems();
        const std::string report = AssetCheck::takeStartReport();
        if (!c.damaged) {
            EXPECT_TRUE(refused.empty()) << refused.front();
            EXPECT_EQ(report, "");
        } else {
            // (A broken hero sheet also leaves the hero unmade: its own line follows.)
            ASSERT_FALSE(refused.empty());
            EXPECT_EQ(refused[0], c.named);
            EXPECT_NE(report.find(c.named), std::string::npos) << report;
        }
        // The decoded pictures are still there for the screens that show them.
        EXPECT_NE(cache->addImage("AlertView.png"), nullptr);
        cache->waitForBackgroundDecode();
    }
}

// `--assets assets` names the root relative to the working folder: the pictures found there
// must decode as they are, not be looked up again as asset names.
TEST_F(DamagedPicturesTest, WholePicturesPassUnderARelativeAssetRoot) {
    const fs::path root = fs::relative(copyAssets(), fs::current_path());
    ASSERT_TRUE(root.is_relative()) << root;
    eng::FileUtils::getInstance()->setAssetRoot(root.string());
    std::vector<std::string> screen;
    const auto problems = AssetCheck::checkInstalledAssets(&screen);
    EXPECT_TRUE(problems.empty()) << AssetCheck::alertText("", problems);
    EXPECT_TRUE(screen.empty());
}

// A broken map used to cost a heart and then show a black screen for ever; a broken alert
// picture hid every alert, the battle's hints among them.
TEST_F(DamagedPicturesTest, ARunWhoseScreenPicturesAreBrokenIsRefusedBeforeItsHeartIsSpent) {
    GameModel::setSPValue("Tutorial", 7);
    for (const PictureDamage& d : pictureDamages()) {
        if (!d.screen) continue;
        SCOPED_TRACE(d.name);
        AssetCheck::resetForTests();
        const fs::path root = copyAssets();
        d.apply(root);
        useAssets(root);
        AssetCheck::checkAtStart();
        ASSERT_NE(startHub(), nullptr);
        // The start check's alert first (a plain box when the alert's own picture is the
        // broken one), then START.
        TarnAlertView* report = openAlert(startLayer());
        ASSERT_NE(report, nullptr);
        EXPECT_NE(alertText(report).find(d.named), std::string::npos) << alertText(report);
        answerAlert(report, 1);
        tapNode(startButton());
        EXPECT_EQ(GameModel::getPPValue("Heart"), 5) << "no heart is spent";
        TarnAlertView* alert = openAlert(startLayer());
        ASSERT_NE(alert, nullptr);
        const std::string text = alertText(alert);
        EXPECT_NE(text.find(LocalizedString("RUN_CANNOT_START")), std::string::npos) << text;
        EXPECT_NE(text.find(d.named), std::string::npos) << text;
        answerAlert(alert, 1);
        step(2);
        EXPECT_NE(hub(), nullptr) << "the hub stays";
        EXPECT_EQ(GameModel::getPPValue("Heart"), 5);
        useAssets(EMBERVALE_ASSET_DIR);
    }
    // Whole again: the run starts.
    AssetCheck::resetForTests();
    AssetCheck::checkAtStart();
    ASSERT_NE(startHub(), nullptr);
    tapNode(startButton());
    EXPECT_EQ(GameModel::getPPValue("Heart"), 4);
}

}  // namespace
