// The scrolling button list (ScrollViewEx with its MenuEx) on a running scene: a press that
// travels under 10 units presses, one of 10 or more only scrolls, buttons outside the view
// rectangle do not react, and a cancelled touch leaves the list usable.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/MenuItemImage.h"
#include "menu/MenuEx.h"
#include "menu/ScrollViewEx.h"
#include "support/HeadlessFixture.h"

namespace {

using eng::Vec2;
using testsupport::HeadlessFixture;

constexpr float kViewY = 230;
constexpr float kViewHeight = 268;
constexpr float kContentHeight = 600;

class ScrollListTest : public HeadlessFixture {
  protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        eng::Scene* scene = eng::Scene::create();
        screen = eng::Layer::create();
        scene->addChild(screen);
        view = ScrollViewEx::create();
        ASSERT_NE(view, nullptr);
        view->setDirection(eng::ScrollView::Direction::Vertical);
        view->setBounceable(true);
        view->setAnchorPoint(Vec2(0, 0));
        view->setPosition(0, kViewY);
        view->setViewSize(eng::Size(320, kViewHeight));
        view->setContentSize(eng::Size(320, kContentHeight));
        view->setContentOffset(Vec2(0, kViewHeight - kContentHeight));
        screen->addChild(view, 1, 2);
        menu = MenuEx::create();
        menu->setPosition(0, 0);
        // One button near the top of the content (visible) and one at its bottom (scrolled away).
        top = addButton(Vec2(160, kContentHeight - 60), topPresses);
        bottom = addButton(Vec2(160, 40), bottomPresses);
        menu->setViewRect(eng::Rect(0, kViewY, 320, kViewHeight));
        view->addChild(menu, 1, 3);
        view->setMenu(menu);
        eng::Director::getInstance()->runWithScene(scene);
        frames(1);
    }

    eng::MenuItemImage* addButton(const Vec2& at, int& presses) {
        auto* button = eng::MenuItemImage::create("Box_IconBox.png", "Box_IconBox.png",
                                                  [&presses](eng::Ref*) { ++presses; });
        EXPECT_NE(button, nullptr);
        if (!button) return nullptr;
        button->setPosition(at);
        menu->addChild(button);
        return button;
    }
    Vec2 centreOf(eng::Node* node) const {
        const eng::Size size = node->getContentSize();
        return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }

    eng::Layer* screen = nullptr;
    ScrollViewEx* view = nullptr;
    MenuEx* menu = nullptr;
    eng::MenuItemImage* top = nullptr;
    eng::MenuItemImage* bottom = nullptr;
    int topPresses = 0;
    int bottomPresses = 0;
};

struct TravelCase {
    Vec2 travel;
    bool presses;
};

void PrintTo(const TravelCase& c, std::ostream* os) {
    *os << "travel " << c.travel.x << "," << c.travel.y;
}

class ScrollTravelTest : public ScrollListTest, public ::testing::WithParamInterface<TravelCase> {};

TEST_P(ScrollTravelTest, APressThatTravelsUnderTenUnitsPressesTheButton) {
    const TravelCase c = GetParam();
    const Vec2 from = centreOf(top);
    drag(from, from + c.travel, 0.3);
    EXPECT_EQ(topPresses, c.presses ? 1 : 0)
        << "travel (" << c.travel.x << ", " << c.travel.y << ")";
    EXPECT_FALSE(top->isSelected());
}

INSTANTIATE_TEST_SUITE_P(
    Travel, ScrollTravelTest,
    ::testing::Values(TravelCase{Vec2(0, 0), true}, TravelCase{Vec2(0, 9), true},
                      TravelCase{Vec2(0, -9), true}, TravelCase{Vec2(9, 0), true},
                      TravelCase{Vec2(0, 10), false}, TravelCase{Vec2(0, -10), false},
                      TravelCase{Vec2(10, 0), false}, TravelCase{Vec2(0, 40), false}));

TEST_F(ScrollListTest, ADragOfTenUnitsScrollsTheListInsteadOfPressing) {
    const float before = view->getContentOffset().y;
    const Vec2 from = centreOf(top);
    drag(from, from + Vec2(0, 30), 0.3);
    step(1);
    EXPECT_EQ(topPresses, 0);
    // Dragged upward by more than the tap distance: the content followed the finger (the top
    // of the list was showing, so it moved into the list rather than bouncing back).
    EXPECT_GT(view->getContentOffset().y, before + 10);
}

TEST_F(ScrollListTest, AButtonOutsideTheViewRectangleDoesNotReact) {
    const Vec2 hidden = centreOf(bottom);
    ASSERT_LT(hidden.y, kViewY) << "the bottom button lies below the visible area";
    tap(hidden);
    EXPECT_EQ(bottomPresses, 0);
    // The same menu without a view rectangle is an ordinary menu and takes the press.
    menu->setViewRect(eng::Rect());
    tap(hidden);
    EXPECT_EQ(bottomPresses, 1);
}

TEST_F(ScrollListTest, ScrolledIntoViewTheLowerButtonPressesToo) {
    view->setContentOffset(Vec2(0, 0));
    frames(1);
    const Vec2 shown = centreOf(bottom);
    ASSERT_GT(shown.y, kViewY);
    tap(shown);
    EXPECT_EQ(bottomPresses, 1);
    EXPECT_EQ(topPresses, 0);
}

TEST_F(ScrollListTest, ACancelledTouchReleasesTheButtonAndTheListStaysUsable) {
    auto* touches = eng::Director::getInstance()->getTouchDispatcher();
    const Vec2 at = centreOf(top);
    touches->touchBegan(at);
    frames(1);
    EXPECT_TRUE(top->isSelected());
    touches->touchCancelled(at);
    frames(1);
    EXPECT_FALSE(top->isSelected());
    EXPECT_EQ(topPresses, 0);
    tap(at);
    EXPECT_EQ(topPresses, 1);
}

TEST_F(ScrollListTest, ThePressedButtonMayRebuildTheScreenThatHoldsTheList) {
    // A screen rebuilds itself from a button of its own list (as a selection does).
    top->setCallback([this](eng::Ref*) {
        ++topPresses;
        screen->removeAllChildren();
    });
    tap(centreOf(top));
    EXPECT_EQ(topPresses, 1);
    EXPECT_EQ(screen->getChildrenCount(), 0u);
    frames(2);
}

}  // namespace
