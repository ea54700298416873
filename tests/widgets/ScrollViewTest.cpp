// The scroll view driven by injected touches on the headless director: dragging along its
// direction, tap versus drag, bounce, momentum, its touch area, and clipping on real pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTestUtil.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/ScrollView.h"
#include "support/HeadlessFixture.h"

namespace {
using namespace eng;

// It sits late in the touch order and counts what the views in front of it let through.
class Backdrop : public Layer {
  public:
    static Backdrop* create() {
        Backdrop* layer = createWithInit<Backdrop>();
        layer->setTouchEnabled(true);
        layer->setTouchPriority(100);
        return layer;
    }
    bool onTouchBegan(Touch*, Event*) override {
        ++began;
        return true;
    }
    int began = 0;
};

// Counts scroll notifications, so a test can tell a view that moved from one that stayed still
// throughout.
struct ScrollCounter : ScrollViewDelegate {
    void scrollViewDidScroll(ScrollView*) override { ++calls; }
    int calls = 0;
};

// The view: 200 x 200 at (50, 100); the content: 200 x 600, shown from its top.
constexpr float kViewX = 50, kViewY = 100, kView = 200, kContentH = 600;
// The offset is where the content's bottom-left corner sits in the view. At -400 the content's
// top, 600, lands on the view's top edge at 200; at 0 the bottom end is shown.
constexpr float kTop = kView - kContentH;  // the offset that shows the top: -400

class ScrollViewTest : public testsupport::HeadlessFixture {
  protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        scene_ = Scene::create();
        backdrop_ = Backdrop::create();
        scene_->addChild(backdrop_);
        view_ = ScrollView::create(Size(kView, kView));
        view_->setDirection(ScrollView::Direction::Vertical);
        view_->setPosition(Vec2(kViewX, kViewY));
        // The limits of the offset follow from the view and content sizes, so both are set before
        // the offset.
        view_->setContentSize(Size(kView, kContentH));
        view_->setContentOffset(Vec2(0, kTop));
        // The delegate is attached after the offset is set, so none of the setup above can be
        // counted. The tap test relies on the count starting at 0.
        view_->setDelegate(&counter_);
        scene_->addChild(view_, 1);
        Director::getInstance()->runWithScene(scene_);
    }

    TouchDispatcher* touches() { return Director::getInstance()->getTouchDispatcher(); }

    Scene* scene_ = nullptr;
    Backdrop* backdrop_ = nullptr;
    ScrollView* view_ = nullptr;
    ScrollCounter counter_;
};

// The lowest offset is view minus content, 200 - 600 = -400 in height. The widths are equal, so
// there is no room to move sideways and both x limits are 0.
TEST_F(ScrollViewTest, SizesAndChildrenBelongToTheContainer) {
    EXPECT_EQ(view_->getViewSize(), Size(kView, kView));
    EXPECT_EQ(view_->getContentSize(), Size(kView, kContentH));
    EXPECT_EQ(view_->getContainer()->getContentSize(), Size(kView, kContentH));
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, kTop));
    EXPECT_EQ(view_->minContainerOffset(), Vec2(0, kTop));
    EXPECT_EQ(view_->maxContainerOffset(), Vec2(0, 0));
    Node* child = Node::create();
    view_->addChild(child, 1, 3);
    // A child added to the view is handed on to the container, which is why it moves with the
    // content.
    EXPECT_EQ(child->getParent(), view_->getContainer());
    EXPECT_EQ(view_->getContainer()->getChildByTag(3), child);
    EXPECT_EQ(view_->getViewRect(), Rect(kViewX, kViewY, kView, kView));
}

// The first move covers about 4.5 units and stays a tap. The second, 10 units from the start,
// makes it a drag but does not yet move the content. Scrolling counts from there: 260 - 210 = 50,
// so the offset goes from -400 to -350.
TEST_F(ScrollViewTest, DragMovesTheContentAlongItsDirectionOnceItIsADrag) {
    touches()->touchBegan(Vec2(150, 200));
    touches()->touchMoved(Vec2(152, 204));  // under the drag distance: still a tap
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, kTop));
    EXPECT_FALSE(view_->isTouchMoved());
    touches()->touchMoved(Vec2(150, 210));  // a drag from here on
    EXPECT_TRUE(view_->isTouchMoved());
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, kTop));
    touches()->touchMoved(Vec2(190, 260));  // sideways part ignored by a vertical view
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, kTop + 50));
    EXPECT_TRUE(view_->isDragging());
    // The view ends at y 300, so this point is outside it and the move is not followed.
    touches()->touchMoved(Vec2(190, 400));  // above the view: the content stays
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, kTop + 50));
    touches()->touchEnded(Vec2(190, 280));
    EXPECT_FALSE(view_->isDragging());
    EXPECT_GT(counter_.calls, 0);
}

// The move to x 140 starts the drag, and the next one adds 110 - 140 = -30 to the offset of -100.
// The 50 units upwards in the same move are dropped.
TEST_F(ScrollViewTest, HorizontalViewIgnoresVerticalMovement) {
    view_->setDirection(ScrollView::Direction::Horizontal);
    view_->setContentSize(Size(600, kView));
    view_->setContentOffset(Vec2(-100, 0));
    touches()->touchBegan(Vec2(150, 200));
    touches()->touchMoved(Vec2(140, 200));
    touches()->touchMoved(Vec2(110, 250));
    EXPECT_EQ(view_->getContentOffset(), Vec2(-130, 0));
    touches()->touchCancelled(Vec2(110, 250));
}

TEST_F(ScrollViewTest, TapLeavesTheContentWhereItWas) {
    touches()->touchBegan(Vec2(150, 200));
    touches()->touchMoved(Vec2(153, 203));
    touches()->touchEnded(Vec2(153, 203));
    // A second of running time would bring out any momentum or bounce that a tap had wrongly
    // started.
    step(1.0);
    EXPECT_FALSE(view_->isTouchMoved());
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, kTop));
    EXPECT_EQ(counter_.calls, 0);
}

// While the finger is down the content may go past its limit; once it lifts, the content returns
// to exactly that limit.
TEST_F(ScrollViewTest, ContentDraggedPastItsEdgeBouncesBack) {
    drag(Vec2(150, 250), Vec2(150, 150), 0.5);  // content pulled down past its top
    EXPECT_LT(view_->getContentOffset().y, kTop);
    step(2.0);
    EXPECT_FALSE(view_->isScrolling());
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, kTop));

    // Pushed up past the bottom end too.
    view_->setContentOffset(Vec2(0, -10));
    drag(Vec2(150, 150), Vec2(150, 250), 0.5);
    EXPECT_GT(view_->getContentOffset().y, 0);
    step(2.0);
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, 0));
}

// The last move asks for -400 - 90 = -490 and is held at -400. With bounce off, an offset set from
// code is held to the same limits.
TEST_F(ScrollViewTest, WithoutBounceTheContentStopsAtItsEdges) {
    view_->setBounceable(false);
    touches()->touchBegan(Vec2(150, 250));
    touches()->touchMoved(Vec2(150, 240));
    touches()->touchMoved(Vec2(150, 150));
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, kTop));
    touches()->touchEnded(Vec2(150, 150));
    view_->setContentOffset(Vec2(0, 50));  // outside the limits: kept inside
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, FlingCarriesOnAndComesToRestInsideTheLimits) {
    // From -300 there are 300 units left before the limit at 0, so the fling has room to carry on
    // after the release.
    view_->setContentOffset(Vec2(0, -300));
    swipe(Vec2(150, 110), Vec2(150, 200));  // fast, upwards
    float released = view_->getContentOffset().y;
    frames(5);
    EXPECT_GT(view_->getContentOffset().y, released);  // momentum
    EXPECT_TRUE(view_->isScrolling());
    step(5.0);
    EXPECT_FALSE(view_->isScrolling());
    float rest = view_->getContentOffset().y;
    EXPECT_GE(rest, kTop);
    EXPECT_LE(rest, 0.0f);
    EXPECT_GT(rest, released);
}

// The call itself moves nothing. One frame later the offset is somewhere between start and target,
// and a full bounce duration after that it is exactly on target.
TEST_F(ScrollViewTest, AnimatedOffsetArrivesAfterTheBounceDuration) {
    view_->setContentOffset(Vec2(0, -100), true);
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, kTop));
    frames(1);
    EXPECT_GT(view_->getContentOffset().y, kTop);
    EXPECT_LT(view_->getContentOffset().y, -100);
    step(ScrollView::kBounceDuration);
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, -100));
    EXPECT_FALSE(view_->isScrolling());
}

// Content shorter than the view stays where a list first shows it, its top at the view's top,
// whatever the finger does: a tap, a drag either way or a fling, with bounce or without.
TEST_F(ScrollViewTest, ShortContentRestsAtTheTopOfTheView) {
    constexpr float kShort = 120;
    constexpr float kShortTop = kView - kShort;  // 80: the content's top at the view's top
    struct Case {
        const char* name;
        bool bounce;
        Vec2 from, to;
        double seconds;  // 0: a tap at `from`
    };
    const Case cases[] = {
        {"tap", true, Vec2(150, 200), Vec2(150, 200), 0},
        {"drag up", true, Vec2(150, 150), Vec2(150, 260), 0.5},
        {"drag down", true, Vec2(150, 260), Vec2(150, 150), 0.5},
        {"fling up", true, Vec2(150, 110), Vec2(150, 280), 0.05},
        {"drag up without bounce", false, Vec2(150, 150), Vec2(150, 260), 0.5},
        {"drag down without bounce", false, Vec2(150, 260), Vec2(150, 150), 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view_->setBounceable(c.bounce);
        view_->setContentSize(Size(kView, kShort));
        view_->setContentOffset(Vec2(0, kShortTop));
        EXPECT_EQ(view_->getContentOffset(), Vec2(0, kShortTop));
        if (c.seconds == 0) {
            tap(c.from);
        } else {
            drag(c.from, c.to, c.seconds);
        }
        step(3.0);
        EXPECT_FALSE(view_->isScrolling());
        EXPECT_EQ(view_->getContentOffset(), Vec2(0, kShortTop));
    }
    // An offset set from outside is kept at the top as well when bounce is off.
    view_->setBounceable(false);
    view_->setContentOffset(Vec2(0, 0));
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, kShortTop));
    // Content narrower than a horizontal view rests at its left edge.
    view_->setDirection(ScrollView::Direction::Horizontal);
    view_->setContentSize(Size(120, kView));
    view_->setContentOffset(Vec2(50, 0));
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, 0));
}

// The view covers x 50..250 and y 100..300, so x 20 and y 320 each miss it on one side.
TEST_F(ScrollViewTest, TouchesOutsideTheViewOrOnAHiddenViewPassThrough) {
    tap(Vec2(20, 200));   // left of the view
    tap(Vec2(150, 320));  // above it
    EXPECT_EQ(backdrop_->began, 2);
    view_->setVisible(false);
    tap(Vec2(150, 200));
    EXPECT_EQ(backdrop_->began, 3);
    view_->setVisible(true);
    tap(Vec2(150, 200));  // the view claims it but does not swallow by default
    EXPECT_EQ(backdrop_->began, 4);
}

// The scrolling button list: a view ahead of the menus that hands taps to its menu and turns
// drags into scrolling, built the way a screen builds it from the engine's parts.
class ButtonList : public ScrollView {
  public:
    // The early priority together with swallowing means the dispatcher gives the touch to the list
    // alone. The menu hears of it only when the list passes it on.
    static ButtonList* create(const Size& size) {
        ButtonList* list = createWithInit<ButtonList>();
        list->setViewSize(size);
        list->setTouchPriority(-999);
        list->setSwallowsTouches(true);
        return list;
    }
    bool onTouchBegan(Touch* touch, Event* event) override {
        // The view's rectangle is checked first because the buttons extend beyond the visible part
        // of the list, and a touch there must not reach a button that is clipped away. The answer
        // is kept so that the end of the touch goes to the menu only if it claimed the start.
        menuClaimed = menu && getViewRect().containsPoint(touch->getLocation()) &&
                      menu->onTouchBegan(touch, event);
        return ScrollView::onTouchBegan(touch, event);
    }
    void onTouchEnded(Touch* touch, Event* event) override {
        if (menuClaimed) {
            // This is asked before the base class handles the end, while the answer still belongs
            // to this touch. Cancelling unselects the button without pressing it.
            if (isTouchMoved()) {
                menu->onTouchCancelled(touch, event);
            } else {
                menu->onTouchEnded(touch, event);
            }
        }
        menuClaimed = false;
        ScrollView::onTouchEnded(touch, event);
    }
    // A plain pointer, with the menu kept alive as a child of the list. Left null, the list
    // behaves as a simple scroll view.
    Menu* menu = nullptr;
    bool menuClaimed = false;
};

TEST_F(ScrollViewTest, ListTellsTapsFromDragsOverItsButtons) {
    ButtonList* list = ButtonList::create(Size(kView, kView));
    list->setDirection(ScrollView::Direction::Vertical);
    list->setPosition(Vec2(kViewX, kViewY));
    list->setContentSize(Size(kView, kContentH));
    list->setContentOffset(Vec2(0, kTop));
    Menu* menu = Menu::create();
    menu->setPosition(Vec2(0, 0));
    std::vector<int> pressed;
    for (int row = 0; row < 6; ++row) {
        Node* picture = Node::create();
        picture->setContentSize(Size(kView, 100));
        MenuItemSprite* button = MenuItemSprite::create(
            picture, nullptr, nullptr, [&pressed, row](Ref*) { pressed.push_back(row); });
        // Rows count down from the top: row 0 is centred at 600 - 50 = 550 and row 5 at 50.
        button->setPosition(Vec2(kView / 2, kContentH - 100 * row - 50));
        menu->addChild(button);
    }
    list->addChild(menu, 1, 3);
    list->menu = menu;
    scene_->addChild(list, 2);

    tap(Vec2(150, 250));  // the top row is shown in the upper half of the view
    EXPECT_EQ(pressed, std::vector<int>{0});

    // At the starting offset, y 120 is 20 units up the view and so at 420 in the content, which is
    // in row 1, between 400 and 500.
    drag(Vec2(150, 120), Vec2(150, 280), 0.4);  // over row 1: scrolls, presses nothing
    EXPECT_EQ(pressed, std::vector<int>{0});
    EXPECT_GT(list->getContentOffset().y, kTop + 100);
    // The content has to come to rest first, or the row worked out below could move on before the
    // tap.
    step(5.0);
    // Whatever row now lies under the finger is pressed by a tap.
    float y = 150 - kViewY - list->getContentOffset().y;  // content y under view y 150
    // With an offset of -200, for example, y is 50 + 200 = 250 and (600 - 250) / 100 = 3.5, which
    // truncates to row 3.
    int row = static_cast<int>((kContentH - y) / 100);
    tap(Vec2(150, 150));
    EXPECT_EQ(pressed, (std::vector<int>{0, row}));
    // Row 1 lay under this point before the drag, so any other row shows that the list really
    // moved.
    EXPECT_NE(row, 1);
    EXPECT_EQ(backdrop_->began, 0);
}

// The content is filled with red over its full height, so red outside the view's rectangle means
// it was not clipped.
TEST_F(ScrollViewTest, ContainerIsClippedToTheView) {
    view_->addChild(widgettest::makeFill(Color4B(255, 0, 0, 255), Size(kView, kContentH)));
    struct Probe {
        float x, y;
        bool red;
    };
    // Two points lie 1 unit inside opposite corners, and one lies 2 units beyond each of the four
    // edges.
    const Probe probes[] = {
        {kViewX + 1, kViewY + 1, true},   {kViewX + kView - 1, kViewY + kView - 1, true},
        {kViewX - 2, kViewY + 50, false}, {kViewX + 50, kViewY + kView + 2, false},
        {kViewX + 50, kViewY - 2, false}, {kViewX + kView + 2, kViewY + 50, false}};
    auto frame = widgettest::drawOffscreen(scene_);
    ASSERT_TRUE(frame);
    for (const auto& p : probes) {
        EXPECT_EQ(widgettest::pixelAt(frame.get(), p.x, p.y).r, p.red ? 255 : 0)
            << p.x << "," << p.y;
    }
    // Without clipping the content shows below the view (it extends 400 units beyond it).
    view_->setClippingToBounds(false);
    // The scene has to be drawn again, as the earlier frame still holds the clipped pixels.
    frame = widgettest::drawOffscreen(scene_);
    EXPECT_EQ(widgettest::pixelAt(frame.get(), kViewX + 50, kViewY - 2).r, 255);
}

}  // namespace
