// The hosts: window events become touches in design units, the back key and background /
// foreground; a headless run plays a script and writes its last frame as a screenshot.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "desktop/app/AppLifecycle.h"
#include "desktop/app/AppStart.h"
#include "desktop/app/HeadlessDriver.h"
#include "desktop/app/WindowHost.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/KeypadDelegate.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"

namespace embervale::desktop {
namespace {

using eng::Vec2;

// Feeds hand-built SDL events to a WindowHost and records what reaches the touch and keypad
// delegates, then runs whole scenes through runHeadless and WindowHost::run and reads pixels from
// the screenshots. In the event tests a recorder is registered with the Director's dispatchers
// first, and each event then passes through handleEvent to it. The Director, the start hook, the
// lifecycle handlers and the writable path are shared by the whole process, so the fixtures put
// them back after each test.
struct Recorder : eng::TouchDelegate, eng::KeypadDelegate {
    std::vector<std::pair<char, Vec2>> seen;  // 'b'egan, 'm'oved, 'e'nded, 'c'ancelled, '<' back
    bool onTouchBegan(eng::Touch* t, eng::Event*) override {
        seen.push_back({'b', t->getLocation()});
        return true;
    }
    void onTouchMoved(eng::Touch* t, eng::Event*) override { seen.push_back({'m', t->getLocation()}); }
    void onTouchEnded(eng::Touch* t, eng::Event*) override { seen.push_back({'e', t->getLocation()}); }
    void onTouchCancelled(eng::Touch* t, eng::Event*) override {
        seen.push_back({'c', t->getLocation()});
    }
    void keyBackClicked() override { seen.push_back({'<', Vec2()}); }
    // Joins the event letters in order, so one string comparison checks kind, count and sequence:
    // "bme" is exactly one began, one moved and one ended.
    std::string kinds() const {
        std::string s;
        for (auto& [k, p] : seen) s += k;
        return s;
    }
};

class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* d = eng::Director::getInstance();
        d->getTouchDispatcher()->addTargetedDelegate(&rec_, 0, true);
        d->getKeypadDispatcher()->addDelegate(&rec_);
        // Twice the 320 x 568 design area, so there are no bars: design x is half the pixel x, and
        // design y is 568 minus half the pixel y.
        host_.setWindowSize(640, 1136);
    }
    void TearDown() override {
        enterForeground();
        // The handlers capture locals of the test that set them, so they must not stay installed
        // after it.
        setLifecycleHandlers(nullptr, nullptr);
        // Runs while rec_ still exists, since the dispatchers were given its address and the
        // fixture's members are destroyed only after TearDown.
        eng::Director::getInstance()->reset();
    }
    // SDL_Event is a union, so the type decides which member is filled. A which of
    // SDL_TOUCH_MOUSEID marks a mouse event that SDL made from a touch.
    static SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.which = which;
        }
        return e;
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, not as pixels.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
    static SDL_Event key(SDL_Keycode sym, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        return e;
    }
    Options options_;
    // Built from options_, which must therefore stay declared above it: members are initialised in
    // declaration order.
    WindowHost host_{options_};
    Recorder rec_;
};

// The expected values follow from the smaller of w/320 and h/568 as the scale, with the leftover
// space split into two equal bars. For (500, 568) in 1000 x 1136 the scale is 2 and the bars are
// (1000 - 640) / 2 = 180, so x is (500 - 180) / 2 = 160 and y is 568 - 568 / 2 = 284. Points in a
// bar are not clamped: x 90 gives (90 - 180) / 2 = -45.
TEST(WindowToDesign, MapsTheLetterboxedDesignAreaWithYUp) {
    struct Case {
        float x, y;
        int w, h;
        Vec2 expected;
    };
    for (const Case& c :
         {Case{0, 0, 640, 1136, {0, 568}}, Case{640, 1136, 640, 1136, {320, 0}},
          Case{320, 568, 640, 1136, {160, 284}}, Case{100, 100, 320, 568, {100, 468}},
          // 1000 x 1136: the area at scale 2 between bars of 180 pixels
          Case{500, 568, 1000, 1136, {160, 284}}, Case{180, 0, 1000, 1136, {0, 568}},
          Case{90, 568, 1000, 1136, {-45, 284}},
          // 640 x 1500: bars of 182 pixels above and below
          Case{320, 182, 640, 1500, {160, 568}}, Case{320, 1318, 640, 1500, {160, 0}}}) {
        Vec2 p = windowToDesign(c.x, c.y, c.w, c.h);
        EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.x << "," << c.y;
    }
}

TEST_F(HostTest, MouseButtonIsTheFingerInDesignUnits) {
    host_.handleEvent(mouse(SDL_MOUSEMOTION, 10, 10));  // no button: nothing
    host_.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 320, 1136));
    host_.handleEvent(mouse(SDL_MOUSEMOTION, 330, 1000));
    host_.handleEvent(mouse(SDL_MOUSEBUTTONUP, 340, 900));
    host_.handleEvent(mouse(SDL_MOUSEMOTION, 10, 10));
    // Motion before the press and after the release leaves no record.
    ASSERT_EQ(rec_.kinds(), "bme");
    EXPECT_EQ(rec_.seen[0].second, Vec2(160, 0));
    // 330 / 2 = 165 and 568 - 1000 / 2 = 68.
    EXPECT_EQ(rec_.seen[1].second, Vec2(165, 68));
    EXPECT_EQ(rec_.seen[2].second, Vec2(170, 118));
}

TEST_F(HostTest, FirstFingerDownIsTheTouchAndTouchMadeMouseEventsAreIgnored) {
    host_.handleEvent(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
    // Lands on the same spot as finger 7, since 0.5 x 640 = 320 and 0.25 x 1136 = 284. If it were
    // not ignored, one touch would begin twice.
    host_.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 320, 284, SDL_TOUCH_MOUSEID));
    host_.handleEvent(finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));   // a second finger
    host_.handleEvent(finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f));
    host_.handleEvent(finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
    // Lifting the second finger must not end the touch that finger 7 still holds.
    host_.handleEvent(finger(SDL_FINGERUP, 8, 0.1f, 0.1f));
    host_.handleEvent(finger(SDL_FINGERUP, 7, 0.25f, 0.5f));
    ASSERT_EQ(rec_.kinds(), "bme");
    // The finger is at pixel (320, 284), so y is 568 - 284 / 2 = 426.
    EXPECT_EQ(rec_.seen[0].second, Vec2(160, 426));
    EXPECT_EQ(rec_.seen[1].second, Vec2(160, 284));
    EXPECT_EQ(rec_.seen[2].second, Vec2(80, 284));
}

TEST_F(HostTest, EscapeIsTheBackKeyOncePerPress) {
    host_.handleEvent(key(SDLK_ESCAPE));
    host_.handleEvent(key(SDLK_ESCAPE, 1));  // held: key repeat
    host_.handleEvent(key(SDLK_a));
    host_.handleEvent(key(SDLK_AC_BACK));
    // One mark for Escape and one for the AC_BACK key; the repeat and the letter add none.
    EXPECT_EQ(rec_.kinds(), "<<");
}

TEST_F(HostTest, MinimiseAndFocusLossGoToTheBackgroundOnce) {
    int background = 0, foreground = 0;
    setLifecycleHandlers([&] { ++background; }, [&] { ++foreground; });
    auto* d = eng::Director::getInstance();
    host_.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 100, 100));
    host_.handleEvent(window(SDL_WINDOWEVENT_FOCUS_LOST));
    host_.handleEvent(window(SDL_WINDOWEVENT_MINIMIZED));
    // Losing focus and being minimised arrive as two events for one change, so the second must
    // find the game already in the background. The way back below mirrors this with restore and
    // focus gain.
    EXPECT_EQ(background, 1);
    EXPECT_TRUE(d->isAnimationPaused());
    EXPECT_TRUE(isInBackground());
    EXPECT_EQ(rec_.kinds(), "bc");  // the finger down at the time is cancelled
    // The touch ended with the cancel, so this late release must not add an 'e'.
    host_.handleEvent(mouse(SDL_MOUSEBUTTONUP, 100, 100));
    EXPECT_EQ(rec_.kinds(), "bc");
    host_.handleEvent(window(SDL_WINDOWEVENT_RESTORED));
    host_.handleEvent(window(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(foreground, 1);
    EXPECT_FALSE(d->isAnimationPaused());
}

TEST_F(HostTest, QuitEventEndsTheLoopAndHandlersSeeEventsFirst) {
    int seen = 0;
    // Returning true consumes the event. The && keeps seen from rising on other types, and the
    // raised count is nonzero, so a key press yields true while the quit event below yields false
    // and goes on to the host.
    host_.addEventHandler([&](const SDL_Event& e) { return e.type == SDL_KEYDOWN && ++seen; });
    host_.handleEvent(key(SDLK_ESCAPE));
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(rec_.kinds(), "");  // consumed by the handler
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(host_.handleEvent(quit));
}

// A whole headless run: a start scene with a coloured layer that turns green on a tap, a
// script tapping it, and the screenshot of the last frame.
class HeadlessRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("embervale-headless-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        // The path is kept on the shared FileUtils, so the old value is saved here for TearDown to
        // restore.
        savedWritable_ = eng::FileUtils::getInstance()->getWritablePath();
        eng::FileUtils::getInstance()->setWritablePath(dir_.string());
    }
    void TearDown() override {
        setStartScene(nullptr);
        eng::Director::getInstance()->reset();
        eng::FileUtils::getInstance()->setWritablePath(savedWritable_);
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
    std::string savedWritable_;
};

// Each input leaves its own trace: the touch start stores its position, the release turns the
// layer green and the back key halves its opacity. A single final picture can therefore prove that
// both script lines were played.
class TapLayer : public eng::LayerColor {
public:
    static TapLayer* create() { return eng::createWithInit<TapLayer>(eng::Color4B(200, 0, 0, 255), 320.0f, 568.0f); }
    bool onTouchBegan(eng::Touch* t, eng::Event*) override {
        began = t->getLocation();
        return true;
    }
    void onTouchEnded(eng::Touch*, eng::Event*) override { setColor({0, 200, 0}); }
    void keyBackClicked() override { setOpacity(128); }
    Vec2 began;
};

TEST_F(HeadlessRunTest, ScriptIsPlayedAndTheLastFrameIsWritten) {
    TapLayer* layer = nullptr;
    setStartScene([&] {
        auto* scene = eng::Scene::create();
        layer = TapLayer::create();
        layer->setTouchEnabled(true);
        layer->setKeypadEnabled(true);
        scene->addChild(layer);
        eng::Director::getInstance()->runWithScene(scene);
    });
    std::string script = (dir_ / "input.txt").string();
    // The temporary stream closes at the end of this statement, so the file is complete before
    // runHeadless reads it. Both times fall inside the one second run.
    std::ofstream(script) << "# tap the layer, then the back key\n0.5 tap 100 200\n0.8 back\n";
    Options o;
    o.headless = true;
    o.seconds = 1;
    o.script = script;
    o.screenshot = (dir_ / "shot.png").string();
    ASSERT_EQ(runHeadless(o), 0);
    ASSERT_NE(layer, nullptr);
    // The layer is read through a raw pointer after the run, so this relies on the Director still
    // holding the scene, which TearDown resets later.
    EXPECT_EQ(layer->began, Vec2(100, 200));
    SDL_Surface* shot = IMG_Load(o.screenshot.c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    EXPECT_EQ(shot->w, 640);
    EXPECT_EQ(shot->h, 1136);
    // The loaded PNG may have another pixel layout; the indexing below needs four bytes per pixel.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ARGB8888, 0);
    // The pitch is in bytes and may include row padding, so it is divided by 4 to step in whole
    // pixels. This reads column 300 of row 500.
    uint32_t v = static_cast<uint32_t*>(argb->pixels)[500 * (argb->pitch / 4) + 300];
    EXPECT_EQ((v >> 16) & 0xFF, 0u);
    // Green 200 at opacity 128 over black is 200 x 128 / 255, about 100; the tolerance of 2 allows
    // for rounding.
    EXPECT_NEAR((v >> 8) & 0xFF, 100, 2) << "green at half opacity over black";
    SDL_FreeSurface(argb);
    SDL_FreeSurface(shot);
}

TEST_F(HeadlessRunTest, BadScriptStopsTheRunBeforeItStarts) {
    std::string script = (dir_ / "bad.txt").string();
    // The tap has an x but no y, which makes the line invalid.
    std::ofstream(script) << "1 tap 1\n";
    bool started = false;
    setStartScene([&] {
        started = true;
        eng::Director::getInstance()->runWithScene(eng::Scene::create());
    });
    Options o;
    o.headless = true;
    o.seconds = 1;
    o.script = script;
    EXPECT_EQ(runHeadless(o), 2);
    // The script is checked before the start hook is called, so a bad one never creates a scene.
    EXPECT_FALSE(started);
}

}  // namespace
}  // namespace embervale::desktop

namespace embervale::desktop {
namespace {

// The window host on SDL's offscreen video driver (the test environment's): a real window,
// its renderer, frames for --seconds, and the last frame as a screenshot.
TEST_F(HeadlessRunTest, WindowRunDrawsFramesAndWritesTheScreenshot) {
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    // The null test comes first because a std::string cannot be built from a null pointer.
    if (!driver || std::string(driver) != "offscreen") GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
    setStartScene([] {
        auto* scene = eng::Scene::create();
        scene->addChild(eng::LayerColor::create({0, 0, 180, 255}));
        eng::Director::getInstance()->runWithScene(scene);
    });
    Options o;
    o.seconds = 0.2;
    o.scale = 1;
    o.screenshot = (dir_ / "window.png").string();
    WindowHost host(o);
    ASSERT_EQ(host.run(), 0);
    // Only more than one frame is required, not the 12 that 0.2 s would hold at a fixed 60 a
    // second.
    EXPECT_GT(eng::Director::getInstance()->getFrameCount(), 1u);
    SDL_Surface* shot = IMG_Load(o.screenshot.c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    // At scale 1 the picture has the design size, half the width and height of the headless
    // screenshot.
    EXPECT_EQ(shot->w, 320);
    EXPECT_EQ(shot->h, 568);
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ARGB8888, 0);
    // The mask drops alpha, leaving red, green and blue; 0xB4 is the layer's blue of 180.
    EXPECT_EQ(static_cast<uint32_t*>(argb->pixels)[100 * (argb->pitch / 4) + 100] & 0xFFFFFF, 0x0000B4u);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(shot);
}

}  // namespace
}  // namespace embervale::desktop
