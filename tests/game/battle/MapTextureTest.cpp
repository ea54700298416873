// The scrolling field: tiles, decorations, the scroll step and its end, knock-back, meter.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "battle/MainScene.h"
#include "battle/MapTexture.h"
#include "battle/MapTile.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteBatchNode.h"
#include "engine/scene/Scene.h"
#include "support/BattleFixture.h"

namespace {

using testsupport::BattleFixture;

class MapTextureTest : public BattleFixture {};

struct DecorationCase {
    uint32_t draw;   // the tile's first random number
    bool decorated;
};

// The draw counts modulo 100, and remainders 0 to 4 give a decoration: 104 leaves 4 and decorates,
// 5 does not.
TEST_F(MapTextureTest, TileIsDecoratedBelowFivePercent) {
    const DecorationCase cases[] = {{0, true}, {4, true}, {5, false}, {99, false}, {104, true}};
    for (const auto& c : cases) {
        scriptRandom({c.draw, 1});
        MapTile* tile = MapTile::create();
        ASSERT_NE(tile, nullptr);
        // With the anchor in the corner, a tile's position is its lower left corner, which the
        // grid positions of the field rely on.
        EXPECT_EQ(tile->getAnchorPoint(), eng::Vec2(0, 0));
        eng::Node* part = tile->getChildByTag(1);
        EXPECT_EQ(part != nullptr, c.decorated) << "draw " << c.draw;
        if (part) {
            EXPECT_EQ(part->getPosition(),
                      eng::Vec2(tile->getContentSize().width / 2, tile->getContentSize().height / 2));
        }
    }
}

// The strip is 7 columns by 240 rows, 1680 tiles. Each layer has to keep both its depth and its
// tag, and the two differ: the monsters' shots have depth 3 and tag 4, the monsters depth 4 and
// tag 3.
TEST_F(MapTextureTest, FieldHoldsAllTilesInOneBatchAndTheThreeLayers) {
    MapTexture* field = MapTexture::create(false);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->gettexNode(), nullptr);
    EXPECT_EQ(field->gettexNode()->getChildrenCount(), 1680u);
    // The last tile of the strip: column 6 of row 239.
    eng::Node* last = field->gettexNode()->getChildren().back().get();
    // Tiles are 44 units apart after a left margin of 6, so this one lies at (270, 10516). It is
    // the last child because the tiles are added row by row.
    EXPECT_EQ(last->getPosition(), eng::Vec2(6 + 44 * 6, 44 * 239));
    struct Layer {
        eng::Node* node;
        int z, tag;
    };
    const Layer layers[] = {{field->gettexNode(), 2, 2},
                            {field->getenemyAtackNode(), 3, 4},
                            {field->getenemyNode(), 4, 3},
                            {field->gettreasureNode(), 5, 5}};
    for (const auto& layer : layers) {
        ASSERT_NE(layer.node, nullptr);
        EXPECT_EQ(layer.node->getZOrder(), layer.z);
        EXPECT_EQ(field->getChildByTag(layer.tag), layer.node);
    }
    EXPECT_EQ(field->getwall(), nullptr);

    MapTexture* boss = MapTexture::create(true);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->gettexNode()->getChildrenCount(), 1u);
    eng::Node* background = boss->gettexNode()->getChildByTag(1);
    ASSERT_NE(background, nullptr);
    // The picture is placed by its centre, so adding half its height gives its top edge, which
    // must meet the top of the 568 unit high screen.
    EXPECT_FLOAT_EQ(background->getPositionY() + background->getContentSize().height / 2, 568.0f);
}

// The speed is 264 units a second and steps add up: half a second gives -132, and a further full
// second brings it to -396.
TEST_F(MapTextureTest, ScrollStepIsProportionalToTheFrameAndAZeroFrameMovesNothing) {
    MapTexture* field = MapTexture::create(false);
    field->scrollMap(0);
    EXPECT_EQ(field->getPositionY(), 0.0f);
    field->scrollMap(0.5f);
    EXPECT_FLOAT_EQ(field->getPositionY(), -132.0f);
    field->scrollMap(1.0f);
    EXPECT_FLOAT_EQ(field->getPositionY(), -396.0f);
}

// The meter is the distance scrolled out of 5280 units, in thousandths, with the fraction cut off
// towards zero. At -5279 that is 999.8, shown as 999; at 10 it is -1.9, shown as -1.
TEST_F(MapTextureTest, MeterCountsTheStripInThousandthsAndMayGoNegative) {
    MapTexture* field = MapTexture::create(false);
    const struct {
        float y;
        int meter;
    } cases[] = {{0, 0}, {-2640, 500}, {-5280, 1000}, {-5279, 999}, {10, -1}};
    for (const auto& c : cases) {
        field->setPosition(0, c.y);
        EXPECT_EQ(field->getMeter(), c.meter) << "y " << c.y;
    }
}

TEST_F(MapTextureTest, TheEndOfTheStripStartsTheBossWalkOnceEvenAfterALongFrame) {
    MainScene* scene = startBattle(0, false);
    ASSERT_NE(scene, nullptr);
    clearField();
    MapTexture* field = scene->getmapTex();
    // Ten units short of the end, so that a single long frame steps over it without ever landing
    // on it exactly.
    field->setPosition(0, -5270);
    frames(1, 0.1f);  // 26.4 units: past the end
    // The field rests where the step took it, about -5296.4, and is not pulled back to the end.
    EXPECT_LT(field->getPositionY(), -5280.0f);
    EXPECT_EQ(countEvents("bossBattle"), 1);
    EXPECT_TRUE(scene->getisGameStop());
    const float stoppedAt = field->getPositionY();
    // The position stays past the end during these frames, so a check that ignored the stop would
    // start the walk again on each of them.
    frames(30);
    EXPECT_EQ(field->getPositionY(), stoppedAt);
    EXPECT_EQ(countEvents("bossBattle"), 1);
}

// Three seconds would move a normal field by 792 units. The end of the strip is never reached
// here, so the walk to the boss cannot start a second time from the boss map.
TEST_F(MapTextureTest, TheBossMapNeverScrolls) {
    MainScene* scene = startBattle(0, true);
    ASSERT_NE(scene, nullptr);
    step(3);
    EXPECT_EQ(scene->getmapTex()->getPositionY(), 0.0f);
    EXPECT_EQ(countEvents("bossBattle"), 0);
}

TEST_F(MapTextureTest, KnockBackPushesTheFieldBack250UnitsOver04Seconds) {
    MainScene* scene = startBattle(0, false);
    // A monster touching the hero could set off a knock-back of its own and change the distance
    // measured.
    clearField();
    MapTexture* field = scene->getmapTex();
    step(1);
    const float before = field->getPositionY();
    scene->clashEnemy();
    step(0.4);
    // 250 up while 0.4 s of scrolling (105.6 units) goes on underneath.
    EXPECT_NEAR(field->getPositionY() - before, 250.0f - 105.6f, 0.5f);
}

}  // namespace

namespace {

// Mean brightness of each pixel row of the field's columns (x 6 to 314 units), top row first.
std::vector<double> rowBrightness(SDL_Surface* s) {
    std::vector<double> rows;
    for (int y = 0; y < s->h; ++y) {
        // The pitch is in bytes and may include padding, so the row is found on a byte pointer
        // before it is read as 32-bit pixels.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                            y * s->pitch);
        double sum = 0;
        int n = 0;
        // At two pixels per unit the field spans pixels 12 to 628; staying two pixels inside keeps
        // its outer edges out of the mean.
        for (int x = 14; x < 626; ++x, ++n) {
            const uint32_t v = row[x];
            // The three colour bytes count equally and the top byte is left out, so the mean runs
            // from 0 to 255.
            sum += ((v >> 16) & 0xff) + ((v >> 8) & 0xff) + (v & 0xff);
        }
        rows.push_back(sum / n / 3);
    }
    return rows;
}

class MapSeamTest : public BattleFixture {};

// The floor drawn at fractional scroll positions shows no line darker than any row of the floor
// standing still: tiles meet without a gap or a sample from beyond their frame.
TEST_F(MapSeamTest, AScrolledFieldShowsNoSeamBetweenItsTiles) {
    // Has to come before the field is created, because the tiles draw their numbers while they are
    // being built.
    scriptRandom({50});  // plain tiles, no decorations
    eng::Scene* scene = eng::Scene::create();
    MapTexture* field = MapTexture::create(false);
    ASSERT_NE(field, nullptr);
    scene->addChild(field);
    auto renderer = eng::Renderer::createOffscreen(640, 1136);
    ASSERT_NE(renderer, nullptr);
    auto draw = [&](float y) {
        field->setPosition(0, y);
        // Cleared to black, so a gap between tiles shows as a row darker than the floor.
        renderer->beginFrame(eng::Color4B(0, 0, 0, 255));
        scene->visit(*renderer, eng::AffineTransform::identity());
        renderer->flush();
        // The surface returned by readPixels lives until the end of this full expression, long
        // enough for the rows to be measured.
        return rowBrightness(renderer->readPixels().get());
    };
    // The floor repeats every tile (88 pixels), so the still picture tells what every pixel
    // row of a moved floor may look like: one of the two still rows it lies between.
    const std::vector<double> still = draw(0);
    for (float y : {-0.25f, -0.5f, -0.75f, -5.15f, -13.3f, -21.7f, -44.45f, -66.05f, -101.6f,
                    -150.35f, -1000.1f, -2500.4f, -3333.3f, -5279.9f}) {
        const std::vector<double> moved = draw(y);
        // Two pixels make a unit and the pattern repeats every 88 rows, so y -44.45 is 88.9 rows
        // down and counts as a shift of 0.9.
        const double shift = std::fmod(-2.0 * y, 88.0);  // pixel rows the floor moved down
        int seams = 0;
        for (size_t row = 0; row < moved.size(); ++row) {
            const double source = static_cast<double>(row) - shift;
            const int a = static_cast<int>(std::floor(source)) + 88, b = a + 1;
            const double lowest = std::min(still[a], still[b]);
            // Only darkening beyond 6 of 255 levels counts, which leaves room for small
            // differences from blending two rows.
            if (moved[row] < lowest - 6) {
                ++seams;
                // This failure does not end the test, so every dark row at every tested position
                // is reported in one run.
                ADD_FAILURE() << "a dark line at pixel row " << row << " with the field at y " << y
                              << ": " << moved[row] << " against " << lowest;
            }
        }
        EXPECT_EQ(seams, 0) << "field at y " << y;
    }
}

}  // namespace
