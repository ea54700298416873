// A damaged install says what is wrong instead of leaving a screen stuck: the start check
// names every missing or unreadable file of the manifest (and the CSV and language files), and
// a run whose hero, weapon or boss cannot be made is refused before its heart is spent, with
// an alert, leaving the hub usable. Fixtures are copies of the shipped asset tree with one
// file damaged.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/AssetCheck.h"
#include "data/GameModel.h"
#include "data/LocalizedString.h"
#include "data/MasterDataSeeder.h"
#include "engine/io/FileUtils.h"
#include "engine/render/BMFontConfiguration.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Menu.h"
#include "menu/MenuScene.h"
#include "menu/StartBtn.h"
#include "menu/StartLayer.h"
#include "menu/TabBtn.h"
#include "menu/TarnAlertView.h"
#include "support/MenuFixture.h"
#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using testsupport::MenuFixture;

// Reads a whole file as text. The damage functions read the original content through this before
// they write the damaged version back.
std::string slurp(const fs::path& path) { return testsupport::readText(path.string()); }
void spit(const fs::path& path, const std::string& text) {
    testsupport::writeText(path.string(), text);
}
// Keeps the first half of the file. Both the text and the size are read before spit is entered, so
// the cut is measured on the original length: a file of 1000 bytes keeps its first 500.
void truncateToHalf(const fs::path& path) {
    spit(path, slurp(path).substr(0, fs::file_size(path) / 2));
}

// One way to damage a copied asset tree, with the problem line it must produce. The damage is done
// on disk under root, so it must be applied before the assets there are checked.
struct Damage {
    const char* name;
    std::function<void(const fs::path& root)> apply;
    const char* named;  // the start of the start check's line for it
};

// The table is built on the first call and shared by reference afterwards. Its order matters: the
// first-screen test picks entries 0 and 2 by index, so new cases belong at the end unless those
// indexes are changed too.
const std::vector<Damage>& damages() {
    static const std::vector<Damage> cases = {
        {"truncated enemy atlas", [](const fs::path& r) { truncateToHalf(r / "HD/Enemy.plist"); },
         "Enemy.plist: not a sprite atlas"},
        {"missing picture", [](const fs::path& r) { fs::remove(r / "HD/Box_Start.png"); },
         "Box_Start.png: missing"},
        {"missing sound", [](const fs::path& r) { fs::remove(r / "System_Warp.wav"); },
         "System_Warp.wav: missing"},
        {"truncated font",
         [](const fs::path& r) { spit(r / "HD/LevelUp.fnt", "info face=\"x\"\n"); },
         "LevelUp.fnt: not a bitmap font"},
        {"garbled first weapon row",
         [](const fs::path& r) {
             std::string csv = slurp(r / "ArmMaster.csv");
             // Replaces only the first row and keeps everything after the first newline. The new
             // row has a single comma, hence the 2 fields in the expected line. Its \xff byte is
             // not valid UTF-8 either, yet the field count is the one problem that must be named.
             spit(r / "ArmMaster.csv", "1,Short Sw\xff\n" + csv.substr(csv.find('\n') + 1));
         },
         "ArmMaster.csv: row 1 has 2 fields, not 14"},
        {"language line that is not UTF-8",
         [](const fs::path& r) {
             std::string text = slurp(r / "Localized_en");
             spit(r / "Localized_en", "\"BROKEN\" = \"\xc3\";\n" + text);
         },
         "Localized_en: line 1 is not valid UTF-8"},
        {"atlas lacking a frame its screens use",
         [](const fs::path& r) {
             std::string plist = slurp(r / "HD/Map.plist");
             const size_t at = plist.find("<key>Map_Parts_1.png</key>");
             // A fatal assertion inside a lambda leaves only the lambda. If the key is not found,
             // the failure is recorded and the calling test carries on with an undamaged atlas.
             ASSERT_NE(at, std::string::npos);
             // 26 is the length of the whole key element: 5 for the opening tag, 15 for the frame
             // name, 6 for the closing tag. Only the digit changes, so the plist stays well formed
             // and just the frame is lacking.
             plist.replace(at, 26, "<key>Map_Parts_9.png</key>");
             spit(r / "HD/Map.plist", plist);
         },
         "Map.plist: lacks the frame Map_Parts_1.png"},
    };
    return cases;
}

class DamagedAssetsTest : public MenuFixture {
  protected:
    // Runs even when a fatal assertion ended the test halfway, so a damaged root or a pending
    // start report does not reach the next test. The shipped root is set first, and the base class
    // tears down last.
    void TearDown() override {
        useAssets(EMBERVALE_ASSET_DIR);
        AssetCheck::resetForTests();
        resetLocalizedStrings();
        MenuFixture::TearDown();
    }
    // True when both the start layer's menu and the weapon tab take taps. A missing menu or tab
    // counts as unusable, but the start layer itself must be up, as it is dereferenced directly.
    bool hubUsable() const {
        auto* menu = dynamic_cast<eng::Menu*>(startLayer()->getChildByTag(StartLayer::kTagMenu));
        TabBtn* arm = tab(kTabBtnArm);
        return menu && menu->isEnabled() && arm && arm->isEnabled();
    }
};

TEST_F(DamagedAssetsTest, TheShippedAssetsPassTheStartCheck) {
    const auto problems = AssetCheck::checkInstalledAssets();
    EXPECT_TRUE(problems.empty()) << AssetCheck::alertText("", problems);
}

TEST_F(DamagedAssetsTest, TheStartCheckNamesEachDamagedFileOnce) {
    for (const Damage& d : damages()) {
        SCOPED_TRACE(d.name);
        // A fresh copy for each case keeps the damages from adding up, which the count of exactly
        // one problem relies on.
        const fs::path root = copyAssets();
        d.apply(root);
        eng::FileUtils::getInstance()->setAssetRoot(root.string());
        const auto problems = AssetCheck::checkInstalledAssets();
        ASSERT_EQ(problems.size(), 1u) << AssetCheck::alertText("", problems);
        // rfind from position 0 can only match at the very start, so this is a prefix test: the
        // line may go on with details after the expected words.
        EXPECT_EQ(problems[0].rfind(d.named, 0), 0u) << problems[0];
    }
}

TEST_F(DamagedAssetsTest, TheFirstScreenShowsTheDamageInOneAlert) {
    struct Case {
        const char* name;
        int tutorial;   // 0: a brand-new player, the start button under the veil
        int startMenu;  // the menu holding the start button that is pressed
    };
    const Case cases[] = {{"returning player", 7, StartLayer::kTagMenu},
                          {"brand-new player", 0, StartLayer::kTagTutorialMenu}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AssetCheck::resetForTests();
        GameModel::setSPValue("Tutorial", c.tutorial);
        const fs::path root = copyAssets();
        damages()[0].apply(root);
        // Two damages at once: the alert spells out the atlas and only counts the missing sound,
        // as "(+1 in the log)".
        damages()[2].apply(root);
        eng::FileUtils::getInstance()->setAssetRoot(root.string());
        // Must come before the hub is started, because the first screen shows what this check
        // found.
        AssetCheck::checkAtStart();
        ASSERT_NE(startHub(), nullptr);
        TarnAlertView* alert = openAlert(startLayer());
        ASSERT_NE(alert, nullptr);
        const std::string text = alertText(alert);
        EXPECT_NE(text.find(LocalizedString("ASSET_DAMAGED")), std::string::npos) << text;
        EXPECT_NE(text.find("Enemy.plist: not a sprite atlas"), std::string::npos) << text;
        EXPECT_NE(text.find("(+1 in the log)"), std::string::npos) << text;
        // Nothing under the alert takes a tap.
        tapNode(startButton(c.startMenu));
        // The same alert object must still be open: the tap neither closed it nor put another one
        // over it, and the heart below is unspent.
        EXPECT_EQ(openAlert(startLayer()), alert);
        EXPECT_EQ(GameModel::getPPValue("Heart"), 5);
        answerAlert(alert, 1);
        EXPECT_EQ(openAlert(startLayer()), nullptr);
        // Closing the alert must restore the earlier state, not simply enable everything: usable
        // for tutorial 7, still disabled for tutorial 0.
        EXPECT_EQ(hubUsable(), c.tutorial != 0) << "the controls are as they were";
        EXPECT_TRUE(AssetCheck::takeStartReport().empty()) << "one alert per start";
        useAssets(EMBERVALE_ASSET_DIR);
    }
}

// A damage that stops a run from being built. It may lie in the save instead of the asset tree, as
// with weapon 999, and the reason is looked for anywhere in the alert's text.
struct RunDamage {
    const char* name;
    std::function<void(DamagedAssetsTest&, const fs::path& root)> apply;
    const char* reason;
};

TEST_F(DamagedAssetsTest, ARunThatCannotBeBuiltIsRefusedBeforeItsHeartIsSpent) {
    GameModel::setSPValue("Tutorial", 7);
    const RunDamage cases[] = {
        {"truncated hero picture",
         [](DamagedAssetsTest&, const fs::path& r) { truncateToHalf(r / "HD/Player.png"); },
         "the hero's picture cannot be made"},
        {"truncated enemy atlas",
         [](DamagedAssetsTest&, const fs::path& r) { truncateToHalf(r / "HD/Enemy.plist"); },
         "the bosses of stages 1-20 cannot be made"},
        {"equipped weapon without a master row",
         [](DamagedAssetsTest&, const fs::path&) { GameModel::setPPValue("Arm", 999); },
         "the equipped weapon 999 has no ArmMaster row"},
    };
    for (const RunDamage& c : cases) {
        SCOPED_TRACE(c.name);
        // Kept because the last case overwrites the equipped weapon in the player's data. Without
        // putting it back, the run at the end would be refused as well.
        const int64_t arm = GameModel::getPPValue("Arm");
        const fs::path root = copyAssets();
        c.apply(*this, root);
        useAssets(root);
        ASSERT_NE(startHub(), nullptr);
        ASSERT_NE(startButton(), nullptr);
        tapNode(startButton());
        EXPECT_EQ(GameModel::getPPValue("Heart"), 5) << "no heart is spent";
        TarnAlertView* alert = openAlert(startLayer());
        ASSERT_NE(alert, nullptr);
        const std::string text = alertText(alert);
        EXPECT_NE(text.find(LocalizedString("RUN_CANNOT_START")), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        answerAlert(alert, 1);
        EXPECT_TRUE(hubUsable());
        // Lets game time pass after the alert is closed, so that a scene change or a heart spent
        // late would be caught by the two checks below.
        step(2);
        EXPECT_NE(hub(), nullptr) << "the hub stays";
        EXPECT_EQ(GameModel::getPPValue("Heart"), 5);
        GameModel::setPPValue("Arm", arm);
        useAssets(EMBERVALE_ASSET_DIR);
    }
    // Whole again: the run starts.
    ASSERT_NE(startHub(), nullptr);
    // The counterpart to the refusals: with the assets and weapon restored, the same tap takes the
    // heart count from 5 to 4, which shows that the button was really being pressed in the cases
    // above.
    tapNode(startButton());
    EXPECT_EQ(GameModel::getPPValue("Heart"), 4);
}

}  // namespace
