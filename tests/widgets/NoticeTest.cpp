// The notice over the running scene, driven through the real touch and keypad dispatchers: a
// toast lets the screen behind go on being played and goes by itself; a panel takes every touch
// and the back key until one of them closes it.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Notice.h"
#include "support/HeadlessFixture.h"
#include "widgets/WidgetTestUtil.h"

namespace {
using namespace eng;

// The screen behind: a window-sized layer that claims every touch reaching it and counts back
// keys, registered as a screen registers.
class Screen : public Layer {
  public:
    static Screen* create() {
        Screen* layer = createWithInit<Screen>();
        layer->setTouchEnabled(true);
        layer->setSwallowsTouches(true);
        layer->setKeypadEnabled(true);
        return layer;
    }
    bool onTouchBegan(Touch*, Event*) override {
        ++touches;
        return true;
    }
    void keyBackClicked() override { ++backs; }
    int touches = 0, backs = 0;
};

class NoticeTest : public testsupport::HeadlessFixture {
  protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        scene_ = Scene::create();
        scene_->addChild(LayerColor::create(Color4B(200, 200, 200, 255)), -1);
        screen_ = Screen::create();
        scene_->addChild(screen_);
        Director::getInstance()->runWithScene(scene_);
        frames(1);
    }
    void back() { Director::getInstance()->getKeypadDispatcher()->backClicked(); }

    Scene* scene_ = nullptr;
    Screen* screen_ = nullptr;
};

TEST_F(NoticeTest, AToastShowsOverTheScreenLetsItBePlayedAndGoesByItself) {
    Notice* toast = Notice::show("Share saved: /tmp/shares/share-1.jpg");
    ASSERT_NE(toast, nullptr);
    EXPECT_FALSE(toast->isPanel());
    EXPECT_EQ(Notice::currentToast(), toast);
    EXPECT_EQ(scene_->getChildren().back().get(), toast) << "drawn above every screen";
    // Its dark box is drawn near the bottom of the screen, over the screen's own pixels.
    auto* box = dynamic_cast<LayerColor*>(toast->getChildren().front().get());
    ASSERT_NE(box, nullptr);
    const Vec2 corner = box->getPosition() + Vec2(2, 2);
    EXPECT_LT(corner.y, 200);
    SurfacePtr frame = widgettest::drawOffscreen(scene_);
    const Color4B under = widgettest::pixelAt(frame.get(), corner.x, corner.y);
    EXPECT_LT(under.r, 60) << "the box darkens the light screen";
    EXPECT_EQ(widgettest::pixelAt(frame.get(), 160, 400).r, 200) << "the rest stays as it was";

    tap(Vec2(160, 120));
    back();
    EXPECT_EQ(screen_->touches, 1) << "a toast takes no touch";
    EXPECT_EQ(screen_->backs, 1) << "nor the back key";

    step(Notice::kShowSeconds - 0.1);
    EXPECT_EQ(Notice::currentToast(), toast);
    step(Notice::kFadeSeconds + 0.2);
    EXPECT_EQ(Notice::currentToast(), nullptr);
}

TEST_F(NoticeTest, ANewerNoticeReplacesTheOneOfItsKind) {
    Notice* first = Notice::show("first");
    step(2);
    Notice* second = Notice::show("second");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(Notice::currentToast()->getText(), "second");
    step(Notice::kShowSeconds - 0.5);
    EXPECT_EQ(Notice::currentToast(), second) << "the newer one keeps its own time";

    Notice* panel = Notice::showPanel({"Board", "1. 10"}, "Tap to close");
    ASSERT_NE(Notice::showPanel({"Board", "1. 20"}, "Tap to close"), nullptr);
    EXPECT_NE(Notice::currentPanel(), panel);
    EXPECT_EQ(Notice::currentPanel()->getText(), "Board\n1. 20");
    int panels = 0;
    for (const auto& child : scene_->getChildren()) panels += child->getTag() == Notice::kPanelTag;
    EXPECT_EQ(panels, 1);
}

TEST_F(NoticeTest, APanelTakesEveryTouchAndTheBackKeyUntilOneClosesIt) {
    struct Case {
        const char* closedBy;
        bool withBack;
    };
    for (const Case c : {Case{"a tap", false}, Case{"the back key", true}}) {
        SCOPED_TRACE(c.closedBy);
        screen_->touches = screen_->backs = 0;
        Notice* panel = Notice::showPanel({"Best Distance", "1. 1234", "2. 99"}, "Tap to close");
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isPanel());
        EXPECT_EQ(panel->getText(), "Best Distance\n1. 1234\n2. 99");
        step(Notice::kShowSeconds + Notice::kFadeSeconds + 1);
        EXPECT_EQ(Notice::currentPanel(), panel) << "a panel waits for the player";
        if (c.withBack) {
            back();
        } else {
            tap(Vec2(20, 20));  // anywhere, also outside its box
        }
        frames(1);
        EXPECT_EQ(Notice::currentPanel(), nullptr);
        EXPECT_EQ(screen_->touches, 0);
        EXPECT_EQ(screen_->backs, 0);
        // Closed: the screen has its touches and its back key again.
        tap(Vec2(160, 300));
        back();
        EXPECT_EQ(screen_->touches, 1);
        EXPECT_EQ(screen_->backs, 1);
    }
}

TEST_F(NoticeTest, APanelDimsTheScreenAndDrawsItsBoxInTheMiddle) {
    ASSERT_NE(Notice::showPanel({"Monsters Defeated", "No scores yet"}, "Tap to close"), nullptr);
    SurfacePtr frame = widgettest::drawOffscreen(scene_);
    // The box is dark blue in the middle; the dimmed edge stays dark.
    const Color4B middle = widgettest::pixelAt(frame.get(), 20, 284);
    EXPECT_GT(middle.b, middle.r);
    const Color4B edge = widgettest::pixelAt(frame.get(), 2, 2);
    EXPECT_GT(edge.r, 40);
    EXPECT_LT(edge.r, 140) << "the screen around it is dimmed, still seen";
}

TEST_F(NoticeTest, WithoutARunningSceneOrItsFontANoticeIsOnlyLogged) {
    Director::getInstance()->reset();
    EXPECT_EQ(Notice::show("nowhere"), nullptr);
    EXPECT_EQ(Notice::showPanel({"nowhere"}, ""), nullptr);

    scene_ = Scene::create();
    Director::getInstance()->runWithScene(scene_);
    const std::string font = Notice::getFont();
    Notice::setFont("Missing.fnt");
    EXPECT_EQ(Notice::show("no font"), nullptr);
    EXPECT_EQ(Notice::showPanel({"no font"}, "close"), nullptr);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);  // nothing half-built is left in the scene
    Notice::setFont(font);
    EXPECT_NE(Notice::show("with its font"), nullptr);
}

}  // namespace
