// The parts of the hub's buttons and the tutorial's arrow, built with the real pictures and
// fonts, laid out without covering one another: the title, currency icon and price of a price
// button (the large jewel picture and "30000" included), the level, copies and star around a
// weapon or companion picture in the grids, and the arrow over the weapon screen's description box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "data/GameModel.h"
#include "engine/base/RefPtr.h"
#include "engine/render/LabelBMFont.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Menu.h"
#include "menu/ArmIconMenuBtn.h"
#include "menu/ArmLayer.h"
#include "menu/ArmPriceBtn.h"
#include "menu/CharaIconBtn.h"
#include "menu/CharaPriceBtn.h"
#include "menu/MenuScene.h"
#include "menu/TarnAlertView.h"
#include "menu/TutorialLayer.h"
#include "support/MenuFixture.h"

namespace {

using testsupport::MenuFixture;

eng::Rect worldBox(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    const eng::Vec2 a = node->convertToWorldSpace(eng::Vec2(0, 0));
    const eng::Vec2 b = node->convertToWorldSpace(eng::Vec2(size.width, size.height));
    return eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                     std::abs(b.y - a.y));
}

// What a node covers on screen: a label's glyphs (its line box holds the leading above and below
// them), a picture's whole box.
eng::Rect inkBox(const eng::Node* node) {
    const auto* label = dynamic_cast<const eng::LabelBMFont*>(node);
    if (!label || label->getLayout().glyphs.empty()) return worldBox(node);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const eng::PlacedGlyph& g : label->getLayout().glyphs) {
        for (const eng::Vec2& corner : {eng::Vec2(g.quad.getMinX(), g.quad.getMinY()),
                                        eng::Vec2(g.quad.getMaxX(), g.quad.getMaxY())}) {
            const eng::Vec2 p = label->convertToWorldSpace(corner);
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
    }
    return eng::Rect(x0, y0, x1 - x0, y1 - y0);
}

bool overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

bool inside(const eng::Rect& part, const eng::Rect& area) {
    const float e = 0.01f;
    return part.getMinX() >= area.getMinX() - e && part.getMaxX() <= area.getMaxX() + e &&
           part.getMinY() >= area.getMinY() - e && part.getMaxY() <= area.getMaxY() + e;
}

std::string describe(const eng::Rect& r) {
    // Appended piece by piece: `"[" + std::to_string(x)` trips a false -Wrestrict in GCC 12.
    return std::string("[")
        .append(std::to_string(r.getMinX()))
        .append(", ")
        .append(std::to_string(r.getMaxX()))
        .append("] x [")
        .append(std::to_string(r.getMinY()))
        .append(", ")
        .append(std::to_string(r.getMaxY()))
        .append("]");
}

class ButtonFitTest : public MenuFixture {};

struct PriceCase {
    const char* name;
    bool jewel;  // a companion button (jewel icon) or a weapon one (gold coin)
    const char* title;
    int price;
};
void PrintTo(const PriceCase& c, std::ostream* os) { *os << c.name; }

class PriceButtonFitTest : public ButtonFitTest, public ::testing::WithParamInterface<PriceCase> {};

// Title, icon and price stand apart, inside the picture's border (4 % of its width each side).
TEST_P(PriceButtonFitTest, TitleIconAndPriceStayApartInsideTheButton) {
    const PriceCase c = GetParam();
    eng::RefPtr<PriceBtn> button;
    if (c.jewel) {
        button = CharaPriceBtn::create(PriceBtn::Callback(), "Icon_Jewel.png");
    } else {
        button = ArmPriceBtn::create(PriceBtn::Callback());
    }
    ASSERT_NE(button, nullptr);
    button->setPosition(160, 100);
    button->setTitle(c.title);
    button->setPrice(c.price);
    const eng::Rect box = worldBox(button.get());
    const eng::Rect inner(box.getMinX() + 0.04f * box.size.width, box.getMinY(),
                          0.92f * box.size.width, box.size.height);
    const int tags[] = {PriceBtn::kTitleTag, PriceBtn::kIconTag, PriceBtn::kPriceTag};
    std::vector<eng::Rect> parts;
    for (int tag : tags) {
        eng::Node* part = button->getChildByTag(tag);
        ASSERT_NE(part, nullptr) << "part " << tag;
        parts.push_back(inkBox(part));
        EXPECT_TRUE(inside(parts.back(), inner))
            << "part " << tag << " " << describe(parts.back()) << " leaves " << describe(inner);
    }
    for (size_t i = 0; i < parts.size(); ++i)
        for (size_t j = i + 1; j < parts.size(); ++j)
            EXPECT_FALSE(overlap(parts[i], parts[j]))
                << "parts " << tags[i] << " " << describe(parts[i]) << " and " << tags[j] << " "
                << describe(parts[j]);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, PriceButtonFitTest,
    ::testing::Values(PriceCase{"WeaponLevelUpFree", false, "LevelUp", 0},
                      PriceCase{"WeaponLevelUpFourDigits", false, "LevelUp", 2480},
                      PriceCase{"CombineEnglish", false, "Combine", 30000},
                      PriceCase{"CombineJapanese", false, "合成", 30000},
                      PriceCase{"CompanionLevelUpEnglish", true, "Level Up", 1},
                      PriceCase{"CompanionLevelUpJapanese", true, "レベルアップ", 12},
                      PriceCase{"UnlockEnglish", true, "Unlock", 10},
                      PriceCase{"UnlockJapanese", true, "仲間にする", 100}),
    [](const ::testing::TestParamInfo<PriceCase>& info) { return std::string(info.param.name); });

// An icon of the grids with its level, its spare copies (weapons only) and the star of the one
// equipped: none of them covers the picture or the frame's border, and they stay apart.
struct IconCase {
    const char* name;
    bool companion;
    size_t marks;  // labels and the star
};
void PrintTo(const IconCase& c, std::ostream* os) { *os << c.name; }

class IconFitTest : public ButtonFitTest, public ::testing::WithParamInterface<IconCase> {};

TEST_P(IconFitTest, LevelCopiesAndStarLeaveThePictureAndTheFrameFree) {
    const IconCase c = GetParam();
    GameModel::setSPValue("Tutorial", 7);
    eng::RefPtr<eng::MenuItemImage> icon;
    if (c.companion) {
        CharacterData* row = GameModel::getCharacterData(1);
        ASSERT_NE(row, nullptr);
        row->setLevel(28);  // "Lv29"
        row->setUnlock(1);
        GameModel::setCharacterData(row);
        GameModel::setPPValue("Friend", 1);
        icon = CharaIconBtn::create(CharaIconBtn::Callback(), 1);
    } else {
        ArmData* row = GameModel::getArmData(1);
        ASSERT_NE(row, nullptr);
        row->setLevel(28);  // shown "Lv29", the widest level of a combined weapon
        row->setStock(12);  // "x11"
        GameModel::setArmData(row);
        GameModel::setPPValue("Arm", 1);
        icon = ArmIconMenuBtn::create(ArmIconMenuBtn::Callback(), 1);
    }
    ASSERT_NE(icon, nullptr);
    icon->setPosition(100, 300);
    const eng::Rect frame = worldBox(icon.get());
    const float border = ArmIconMenuBtn::kFrameBorder;
    const eng::Rect inner(frame.getMinX() + border, frame.getMinY() + border,
                          frame.size.width - 2 * border, frame.size.height - 2 * border);
    eng::Rect picture;
    std::vector<std::pair<std::string, eng::Rect>> marks;
    for (const auto& child : icon->getChildren()) {
        if (child.get() == icon->getNormalImage() || child.get() == icon->getSelectedImage() ||
            child.get() == icon->getDisabledImage())
            continue;  // the frame itself
        if (auto* label = dynamic_cast<eng::LabelBMFont*>(child.get())) {
            marks.emplace_back(label->getString(), inkBox(label));
        } else if (auto* sprite = dynamic_cast<eng::Sprite*>(child.get())) {
            const eng::Rect r = worldBox(sprite);
            // The picture is the larger of the two pictures; the other is the star.
            if (r.size.width * r.size.height > picture.size.width * picture.size.height) {
                if (picture.size.width > 0) marks.emplace_back("star", picture);
                picture = r;
            } else {
                marks.emplace_back("star", r);
            }
        }
    }
    ASSERT_GT(picture.size.width, 0);
    ASSERT_EQ(marks.size(), c.marks);
    EXPECT_TRUE(inside(picture, inner)) << describe(picture);
    for (size_t i = 0; i < marks.size(); ++i) {
        SCOPED_TRACE(marks[i].first);
        EXPECT_FALSE(overlap(marks[i].second, picture))
            << describe(marks[i].second) << " covers the picture " << describe(picture);
        EXPECT_TRUE(inside(marks[i].second, inner))
            << describe(marks[i].second) << " covers the frame, inner " << describe(inner);
        for (size_t j = i + 1; j < marks.size(); ++j)
            EXPECT_FALSE(overlap(marks[i].second, marks[j].second)) << marks[j].first;
        // Still readable: at least 7 design units (14 pixels) tall.
        EXPECT_GE(marks[i].second.size.height, 7.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Grids, IconFitTest,
                         ::testing::Values(IconCase{"Weapon", false, 3},
                                           IconCase{"Companion", true, 2}),
                         [](const ::testing::TestParamInfo<IconCase>& info) {
                             return std::string(info.param.name);
                         });

// In both of the weapon screen's tutorial steps the arrow, over the whole of its bob, covers
// neither the description box (its attack and description lines) nor the buttons, and still
// points at the button it frees from just above it.
TEST_F(ButtonFitTest, TheTutorialArrowStaysBetweenTheButtonsAndTheDescription) {
    GameModel::setSPValue("Tutorial", 3);
    ASSERT_NE(startHub(), nullptr);
    ArmLayer* layer = armLayer();
    ASSERT_NE(layer, nullptr);
    for (int freed : {ArmLayer::kTagLevelUpBtn, ArmLayer::kTagCompositeBtn}) {
        SCOPED_TRACE(freed);
        TarnAlertView* alert = openAlert(layer);
        ASSERT_NE(alert, nullptr);
        answerAlert(alert, TarnAlertView::kOkButtonTag);
        eng::Node* tutorial = layer->getChildByTag(ArmLayer::kTagTutorial);
        ASSERT_NE(tutorial, nullptr);
        eng::Node* arrow = tutorial->getChildByTag(TutorialLayer::kArrowTag);
        eng::Node* box = layer->getChildByTag(ArmLayer::kTagDiscriptionBox);
        eng::Node* button = layer->getChildByTag(ArmLayer::kTagTutorialMenu)->getChildByTag(freed);
        ASSERT_TRUE(arrow && box && button);
        const eng::Rect boxRect = worldBox(box);
        const eng::Rect target = worldBox(button);
        float lowest = 1e9f, highest = -1e9f;
        // A second of frames: the arrow goes up and back once.
        for (int i = 0; i < 60; ++i) {
            frames(1);
            const eng::Rect a = worldBox(arrow);
            lowest = std::min(lowest, a.getMinY());
            highest = std::max(highest, a.getMaxY());
            EXPECT_FALSE(overlap(a, boxRect)) << describe(a) << " box " << describe(boxRect);
            for (int menu : {ArmLayer::kTagActionMenu, ArmLayer::kTagTutorialMenu})
                for (const auto& other : layer->getChildByTag(menu)->getChildren())
                    EXPECT_FALSE(overlap(a, worldBox(other.get())));
            EXPECT_GE(a.getMinX(), target.getMinX());
            EXPECT_LE(a.getMaxX(), target.getMaxX());
        }
        EXPECT_GT(highest - lowest, worldBox(arrow).size.height + 5) << "the arrow bobs";
        EXPECT_LT(lowest - target.getMaxY(), 10.0f) << "just above the button it points at";
        tapNode(button);
    }
}

}  // namespace
