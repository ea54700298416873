// The weapon gacha: the pick from drawn values against a small weapon table of its own, and on
// the real seeded database the three views, a draw with exactly the price, a second copy, too
// few jewels, a cancelled confirmation, and the result only once the magic circle has finished.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/ArmMaster.h"
#include "data/GameModel.h"
#include "data/LocalizedString.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "menu/GachaLayer.h"
#include "menu/MenuScene.h"
#include "menu/TabBtn.h"
#include "menu/TarnAlertView.h"
#include "support/MenuFixture.h"

namespace {

using testsupport::MenuFixture;

// The tables below are autoreleased; this pool frees them at the end of each test.
struct ScopedPool {
    ScopedPool() { eng::AutoreleasePool::pushPool(); }
    ~ScopedPool() { eng::AutoreleasePool::popPool(); }
};

// A weapon table of (id, chance in percent) rows, in table order.
eng::Array* masters(const std::vector<std::pair<int, float>>& rows) {
    eng::Array* table = eng::Array::create();
    for (const auto& [id, chance] : rows) {
        ArmMaster* master = ArmMaster::create();
        master->setId(id);
        master->setgoldDrop(chance);
        table->addObject(master);
    }
    return table;
}

struct PickCase {
    uint32_t u;
    int id;
};

TEST(GachaPick, DrawnValuesPickTheFirstWeaponWhoseRunningSumReachesThem) {
    // 0 %, 50 %, 0 %, 30 %: the sum falls short at 80.
    const ScopedPool pool;
    eng::Array* table = masters({{1, 0.0f}, {2, 50.0f}, {3, 0.0f}, {4, 30.0f}});
    const PickCase cases[] = {
        {0, 1},            // r = 0.0 reaches the first sum even at chance 0
        {1000, 1},         // only u mod 1000 counts
        {1, 2},            // 0.1
        {500, 2},          // 50.0: the sum after weapon 2, inclusive
        {501, 4},          // 50.1: weapon 3 (chance 0) adds nothing and is passed over
        {800, 4},          // 80.0
        {801, 4},          // 80.1: short of every sum, the last weapon
        {999, 4},          // 99.9
        {4294967295u, 2},  // 295: 29.5
    };
    for (const PickCase& c : cases) EXPECT_EQ(GachaLayer::pickArmId(table, c.u), c.id) << c.u;
}

TEST(GachaPick, TheSumIsKeptInSinglePrecision) {
    // Ten weapons of 10 %: r = 30.0 must land on the third, 30.1 on the fourth, 99.9 on the last.
    const ScopedPool pool;
    std::vector<std::pair<int, float>> rows;
    for (int id = 1; id <= 10; ++id) rows.push_back({id, 10.0f});
    eng::Array* table = masters(rows);
    for (const PickCase& c : {PickCase{300, 3}, PickCase{301, 4}, PickCase{999, 10},
                              PickCase{100, 1}, PickCase{101, 2}}) {
        EXPECT_EQ(GachaLayer::pickArmId(table, c.u), c.id) << c.u;
    }
    // 0.1 steps: 33.3 + 33.3 in single precision still reaches r = 66.6.
    eng::Array* thirds = masters({{1, 33.3f}, {2, 33.3f}, {3, 33.4f}});
    EXPECT_EQ(GachaLayer::pickArmId(thirds, 333), 1);
    EXPECT_EQ(GachaLayer::pickArmId(thirds, 666), 2);
    EXPECT_EQ(GachaLayer::pickArmId(thirds, 667), 3);
}

TEST(GachaPick, AnEmptyTablePicksNothing) {
    const ScopedPool pool;
    EXPECT_EQ(GachaLayer::pickArmId(masters({}), 0), 0);
    EXPECT_EQ(GachaLayer::pickArmId(nullptr, 0), 0);
}

class GachaLayerTest : public MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        GameModel::setSPValue("Tutorial", 7);
        // Every random value is 0: r = 0.0 draws the first weapon of the table.
        scriptRandom({0});
        firstArm_ = GameModel::getArmMasterArray()->objectAt<ArmMaster>(0)->getId();
    }

    GachaLayer* open() {
        if (!hub()) startHub();
        tapNode(tab(kTabBtnGacha));
        return screen();
    }
    GachaLayer* screen() const {
        return hub() ? dynamic_cast<GachaLayer*>(hub()->getModalLayer()) : nullptr;
    }
    eng::Node* view() const { return screen()->getChildByTag(GachaLayer::kTagView); }
    eng::Menu* viewMenu() const {
        return view() ? dynamic_cast<eng::Menu*>(view()->getChildByTag(GachaLayer::kTagMenu))
                      : nullptr;
    }
    eng::Node* button(int tag) const {
        return viewMenu() ? viewMenu()->getChildByTag(tag) : nullptr;
    }
    void press(int tag) {
        ASSERT_NE(button(tag), nullptr) << "no button " << tag;
        tapNode(button(tag));
    }
    // Opens the draw view and presses the draw button: the confirmation is up.
    TarnAlertView* askToDraw() {
        press(GachaLayer::kBtnOpenDraw);
        press(GachaLayer::kBtnDraw);
        return openAlert(view());
    }
    // Every text shown on the current view.
    std::vector<std::string> texts() const {
        std::vector<std::string> found;
        if (!view()) return found;
        for (const auto& child : view()->getChildren()) {
            if (auto* label = dynamic_cast<eng::LabelBMFont*>(child.get()))
                found.push_back(label->getString());
        }
        return found;
    }
    bool showsNew() const {
        for (const std::string& text : texts()) {
            if (text == "New!") return true;
        }
        return false;
    }
    void setStock(int id, int stock) {
        ArmData* row = GameModel::getArmData(id);
        ASSERT_NE(row, nullptr);
        row->setStock(stock);
        GameModel::setArmData(row);
    }
    int stockOf(int id) const { return GameModel::getArmData(id)->getStock(); }

    int firstArm_ = 0;
};

TEST_F(GachaLayerTest, TheSelectViewLeadsToTheDrawViewAndBack) {
    ASSERT_NE(open(), nullptr);
    ASSERT_NE(button(GachaLayer::kBtnOpenDraw), nullptr);
    ASSERT_FALSE(eventsNamed("banner").empty());
    EXPECT_EQ(eventsNamed("banner").back().value("hide", -1), 0);
    press(GachaLayer::kBtnOpenDraw);
    EXPECT_NE(button(GachaLayer::kBtnDraw), nullptr);
    EXPECT_EQ(button(GachaLayer::kBtnOpenDraw), nullptr);
    press(GachaLayer::kBtnBack);
    EXPECT_NE(button(GachaLayer::kBtnOpenDraw), nullptr);
}

struct DrawCase {
    int stockBefore;
    bool isNew;
};

void PrintTo(const DrawCase& c, std::ostream* os) { *os << "stock " << c.stockBefore; }

class GachaDrawTest : public GachaLayerTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(GachaDrawTest, ExactlyFiveJewelsDrawAWeaponAndAddOneCopy) {
    const DrawCase c = GetParam();
    setStock(firstArm_, c.stockBefore);
    const int levelBefore = GameModel::getArmData(firstArm_)->getLevel();
    GameModel::setPPValue("Jewel", 5);
    ASSERT_NE(open(), nullptr);
    TarnAlertView* alert = askToDraw();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alertText(alert), LocalizedString("GACHA_ALERT_SINGLE_GOLD"));
    EXPECT_FALSE(tab(kTabBtnStart)->isEnabled());
    answerAlert(alert, TarnAlertView::kOkButtonTag);

    EXPECT_EQ(GameModel::getPPValue("Jewel"), 0);
    EXPECT_EQ(stockOf(firstArm_), c.stockBefore + 1);
    EXPECT_EQ(GameModel::getArmData(firstArm_)->getLevel(), levelBefore);
    // While the magic circle plays there is nothing to press, and the tabs stay disabled.
    EXPECT_EQ(button(GachaLayer::kBtnBack), nullptr);
    EXPECT_FALSE(tab(kTabBtnStart)->isEnabled());
    step(1.5);
    EXPECT_EQ(button(GachaLayer::kBtnBack), nullptr);
    step(0.5);
    ASSERT_NE(button(GachaLayer::kBtnBack), nullptr);
    EXPECT_TRUE(tab(kTabBtnStart)->isEnabled());
    EXPECT_EQ(showsNew(), c.isNew);
    const std::string name = GameModel::getArmMaster(firstArm_)->getName()->str();
    EXPECT_NE(std::find(texts().begin(), texts().end(), name), texts().end()) << name;

    const auto draws = eventsNamed("gacha");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].value("id", -1), firstArm_);
    EXPECT_EQ(draws[0].value("stock", -1), c.stockBefore + 1);
    EXPECT_EQ(draws[0].value("new", !c.isNew), c.isNew);
    press(GachaLayer::kBtnBack);
    EXPECT_NE(button(GachaLayer::kBtnOpenDraw), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Copies, GachaDrawTest,
                         ::testing::Values(DrawCase{0, true}, DrawCase{1, false},
                                           DrawCase{3, false}));

TEST_F(GachaLayerTest, TooFewJewelsDrawNothingAndGiveTheControlsBack) {
    GameModel::setPPValue("Jewel", 4);
    setStock(firstArm_, 0);
    ASSERT_NE(open(), nullptr);
    answerAlert(askToDraw(), TarnAlertView::kOkButtonTag);
    TarnAlertView* shortAlert = openAlert(view());
    ASSERT_NE(shortAlert, nullptr);
    EXPECT_EQ(alertText(shortAlert), LocalizedString("GACHA_ALERT_GOLD_SHORT"));
    answerAlert(shortAlert, TarnAlertView::kOkButtonTag);

    EXPECT_EQ(GameModel::getPPValue("Jewel"), 4);
    EXPECT_EQ(stockOf(firstArm_), 0);
    EXPECT_TRUE(eventsNamed("gacha").empty());
    ASSERT_NE(viewMenu(), nullptr);
    EXPECT_TRUE(viewMenu()->isEnabled());
    EXPECT_TRUE(tab(kTabBtnStart)->isEnabled());
    EXPECT_NE(button(GachaLayer::kBtnDraw), nullptr);
}

TEST_F(GachaLayerTest, CancelSpendsNothingAndReturnsToTheDrawView) {
    GameModel::setPPValue("Jewel", 12);
    const int stock = stockOf(firstArm_);
    ASSERT_NE(open(), nullptr);
    answerAlert(askToDraw(), TarnAlertView::kCancelButtonTag);
    step(3);
    EXPECT_EQ(GameModel::getPPValue("Jewel"), 12);
    EXPECT_EQ(stockOf(firstArm_), stock);
    EXPECT_TRUE(viewMenu()->isEnabled());
    EXPECT_TRUE(tab(kTabBtnStart)->isEnabled());
    EXPECT_NE(button(GachaLayer::kBtnDraw), nullptr);
}

TEST_F(GachaLayerTest, AnEmptyWeaponTableDrawsNothingAndSpendsNothing) {
    // The saved weapon master emptied behind the game's back (a damaged install).
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dataDir() + "new.db").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "DELETE FROM ArmMaster", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    ASSERT_EQ(GameModel::getArmMasterArray()->count(), 0u);
    GameModel::setPPValue("Jewel", 10);
    ASSERT_NE(open(), nullptr);
    answerAlert(askToDraw(), TarnAlertView::kOkButtonTag);
    step(3);
    EXPECT_EQ(GameModel::getPPValue("Jewel"), 10);
    EXPECT_TRUE(eventsNamed("gacha").empty());
    EXPECT_NE(button(GachaLayer::kBtnDraw), nullptr);
    EXPECT_TRUE(viewMenu()->isEnabled());
    EXPECT_TRUE(tab(kTabBtnStart)->isEnabled());
}

}  // namespace
