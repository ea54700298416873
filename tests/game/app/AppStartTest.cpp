// Application start on a real director: the coordinate set-up, the splash picture of the
// device language, the hand-over to the hub 0.5 s after the entry transition, seeding once per
// process start, and going to the background and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <typeindex>
#include <vector>

#include "app/AppDelegate.h"
#include "app/SplashScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Platform.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "support/HeadlessFixture.h"
#include "support/TestFiles.h"
#include "support/TestPictures.h"

namespace {

namespace fs = std::filesystem;
using eng::Director;

// Stand-ins for the menu hub's layer (and a subclass of it, which must not count as the hub).
class HubLayer : public eng::Layer {
  public:
    static HubLayer* create() { return eng::createWithInit<HubLayer>(); }
};
class HubLayerVariant : public HubLayer {
  public:
    static HubLayerVariant* create() { return eng::createWithInit<HubLayerVariant>(); }
};

// The layer becomes the scene's last child, which is where hubRunning looks for the hub.
eng::Scene* sceneWith(eng::Layer* layer) {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer);
    return scene;
}

class AppStartTest : public testsupport::HeadlessFixture {
  protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        // The splash pictures differ in size so the test can tell which one was loaded.
        const std::string hd = eng::FileUtils::getInstance()->getAssetRoot() + "/HD/";
        pictureRoot_ = dataDir() + "assets/";
        // Sizes are in pixels. At a content scale of 2 the Japanese picture measures 32 design
        // units and the English one 16, the numbers the language test expects.
        testsupport::writeSolidPng(pictureRoot_ + "HD/Splash_ja.png", 64, 64, {255, 0, 0, 255});
        testsupport::writeSolidPng(pictureRoot_ + "HD/Splash_en.png", 32, 32, {0, 0, 255, 255});
        // The game data (CSV, SQL, language files) stays at the real asset root; only the
        // pictures come from the test's folder, which is searched first.
        auto* files = eng::FileUtils::getInstance();
        // The real root has to be saved before setAssetRoot replaces it, because linkGameData
        // copies from the one to the other.
        realRoot_ = files->getAssetRoot();
        files->setAssetRoot(pictureRoot_);
        linkGameData();
        // The seeded flag, the hub factory and the foreground hook belong to the class and outlive
        // a test, so each test starts by clearing them.
        AppDelegate::forgetDataInitialisedForTests();
        AppDelegate::setHubSceneFactory(nullptr);
        AppDelegate::setHubForegroundHook(typeid(void), nullptr);
    }
    void TearDown() override {
        // The factory captures the fixture, and the hook and the music listener capture locals of
        // a test body, so none may outlive the test. The listener goes before the music is
        // stopped, so that stopping cannot report into a vector that no longer exists.
        AppDelegate::setHubSceneFactory(nullptr);
        AppDelegate::setHubForegroundHook(typeid(void), nullptr);
        eng::AudioEngine::getInstance()->setMusicListener(nullptr);
        eng::AudioEngine::getInstance()->stopBackgroundMusic(true);
        HeadlessFixture::TearDown();
    }
    // Copies the master data files next to the test pictures.
    void linkGameData() {
        // The iterator does not enter subfolders, so the pictures written to HD above are not
        // replaced by the shipped ones.
        for (const auto& entry : fs::directory_iterator(realRoot_)) {
            if (entry.is_regular_file()) {
                fs::copy_file(entry.path(), pictureRoot_ + entry.path().filename().string(),
                              fs::copy_options::overwrite_existing);
            }
        }
    }
    void registerHub() {
        // Counts its calls, so a test can tell a second hub from the first one still running.
        AppDelegate::setHubSceneFactory([this] {
            ++hubsBuilt;
            return sceneWith(HubLayer::create());
        });
    }
    // True when the last child of the running scene is a hub layer; no scene or an empty one
    // counts as no hub. The cast also accepts HubLayerVariant, so this cannot tell the subclass
    // apart.
    bool hubRunning() const {
        eng::Scene* s = Director::getInstance()->getRunningScene();
        return s && s->getChildrenCount() > 0 &&
               dynamic_cast<HubLayer*>(s->getChildren().back().get()) != nullptr;
    }
    // The database file is the visible trace of seeding, independent of the flag AppDelegate
    // keeps.
    bool databaseExists() const { return fs::exists(dataDir() + "new.db"); }

    std::string pictureRoot_, realRoot_;
    int hubsBuilt = 0;
};

TEST_F(AppStartTest, SplashPictureFollowsTheDeviceLanguage) {
    struct Case {
        eng::LanguageType language;
        const char* picture;
        float size;  // design units of the stand-in picture
    };
    // Dutch and Korean have no picture of their own and must fall back to the English one.
    for (const Case& c : {Case{eng::LanguageType::Japanese, "Splash_ja.png", 32},
                          Case{eng::LanguageType::English, "Splash_en.png", 16},
                          Case{eng::LanguageType::Dutch, "Splash_en.png", 16},
                          Case{eng::LanguageType::Korean, "Splash_en.png", 16}}) {
        SCOPED_TRACE(c.picture);
        // Set before the splash is created, since the picture is chosen from the current language.
        eng::platform::setCurrentLanguage(c.language);
        EXPECT_STREQ(SplashScene::pictureName(), c.picture);
        SplashScene* splash = SplashScene::create();
        ASSERT_NE(splash, nullptr);
        auto* picture = dynamic_cast<eng::Sprite*>(splash->getChildByTag(1));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getZOrder(), 1);
        // The middle of the 320 x 568 design area.
        EXPECT_EQ(picture->getPosition(), eng::Vec2(160, 284));
        EXPECT_EQ(picture->getContentSize(), eng::Size(c.size, c.size));
    }
}

TEST_F(AppStartTest, SplashIsStretchedOverAWindowOfAnotherShape) {
    // A full-screen picture (640 x 1136 pixels = the whole design area) on a square window:
    // exact fit stretches it to every edge instead of leaving black bars.
    eng::TextureCache::getInstance()->removeAllTextures();
    // Written after the cache was emptied: a small Splash_en.png loaded by an earlier test would
    // otherwise be served under the same name.
    testsupport::writeSolidPng(pictureRoot_ + "HD/Splash_en.png", 640, 1136, {0, 0, 255, 255});
    // On a square of 500, scaling that keeps the shape would shrink the picture to about 282
    // pixels across and leave bars of some 109 on the left and right, which the corner checks
    // would catch.
    auto renderer = eng::Renderer::createOffscreen(500, 500);
    ASSERT_NE(renderer, nullptr);
    eng::Scene* splash = SplashScene::scene();
    Director::getInstance()->runWithScene(splash);
    // Drawn directly, without stepping the director, so no time passes and the splash cannot hand
    // over before the picture is read.
    renderer->drawScene(splash);
    eng::SurfacePtr frame = renderer->readPixels();
    ASSERT_NE(frame, nullptr);
    SDL_Surface* s = frame.get();
    // The four corners, one pixel in from the edges, and the centre.
    for (auto [x, y] : {std::pair{1, 1}, std::pair{498, 1}, std::pair{1, 498}, std::pair{498, 498},
                        std::pair{250, 250}}) {
        // The pitch is the row length in bytes and may include padding, so the row is found by
        // byte address first and only then indexed in 4-byte pixels.
        const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
        uint8_t r, g, b;
        // SDL works out the channel order from the surface's format, so the check does not depend
        // on how the renderer lays out its pixels.
        SDL_GetRGB(pixel, s->format, &r, &g, &b);
        EXPECT_EQ(b, 255) << "pixel " << x << "," << y;
        EXPECT_EQ(r, 0) << "pixel " << x << "," << y;
    }
    // Keeps the full-size picture from being served to a later test that expects the small one.
    eng::TextureCache::getInstance()->removeAllTextures();
}

TEST_F(AppStartTest, HubFollowsHalfASecondAfterTheEntryTransitionAndDataIsSeededOnce) {
    registerHub();
    // The splash fades in over 1 s: the half second counts from the end of the fade.
    Director::getInstance()->runWithScene(sceneWith(eng::Layer::create()));
    Director::getInstance()->replaceScene(eng::TransitionFade::create(1.0f, SplashScene::scene()));
    step(1.0 + 0.1);
    EXPECT_FALSE(databaseExists()) << "nothing seeded in the splash's first quarter";
    step(0.4 - 2 * kFrame);
    EXPECT_FALSE(hubRunning());
    EXPECT_FALSE(AppDelegate::isDataInitialised());
    // The tables are seeded a part a frame from a quarter of the splash, the media at its end.
    EXPECT_TRUE(databaseExists());
    step(4 * kFrame);
    EXPECT_TRUE(hubRunning());
    EXPECT_TRUE(AppDelegate::isDataInitialised());
    EXPECT_TRUE(databaseExists());
    EXPECT_FALSE(Director::getInstance()->isInTransition()) << "the hub comes in without a fade";
    EXPECT_EQ(hubsBuilt, 1);

    // A second splash in the same process does not seed again (the database stays deleted).
    fs::remove(dataDir() + "new.db");
    Director::getInstance()->replaceScene(SplashScene::scene());
    step(0.6);
    EXPECT_TRUE(hubRunning());
    EXPECT_EQ(hubsBuilt, 2);
    EXPECT_FALSE(databaseExists());
}

// The hand-over is spread so that no frame of it decodes a picture or carries both the data
// and the hub: the sprite sheets and fonts are decoded on workers while the splash shows, the
// data is set up at the splash's time, and the hub is built one frame later.
TEST_F(AppStartTest, TheHandOverSetsUpTheDataAndTheHubInFramesOfTheirOwnFromPicturesDecodedAhead) {
    eng::FileUtils::getInstance()->setAssetRoot(realRoot_);  // the shipped sprite sheets
    registerHub();
    auto* cache = eng::TextureCache::getInstance();
    Director::getInstance()->runWithScene(SplashScene::scene());
    EXPECT_EQ(cache->textureForKey("Enemy.png"), nullptr) << "decoded ahead, not yet made";
    const auto names = SplashScene::startPictures();
    EXPECT_NE(std::find(names.begin(), names.end(), "Enemy.png"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "LevelUp.png"), names.end());
    int frame = 0;
    while (!AppDelegate::isDataInitialised() && frame < 120) {
        step(kFrame);
        ++frame;
    }
    ASSERT_TRUE(AppDelegate::isDataInitialised());
    EXPECT_GE(Director::getInstance()->getTotalTime() + 1e-6, SplashScene::kHandOverDelay)
        << "never before the splash's time";
    EXPECT_TRUE(cache->backgroundDecodeDone());
    EXPECT_EQ(hubsBuilt, 0) << "the hub is built in the next frame";
    eng::Texture2D* enemies = cache->textureForKey("Enemy.png");
    ASSERT_NE(enemies, nullptr) << "the data set-up made the sheet from the decoded pixels";
    EXPECT_EQ(enemies->getPixelsWide(), 2048);
    EXPECT_EQ(enemies->getPixelsHigh(), 816);
    step(kFrame);
    EXPECT_EQ(hubsBuilt, 1);
    step(kFrame);  // a replaced scene runs from the next frame's start
    EXPECT_TRUE(hubRunning());
}

TEST_F(AppStartTest, WithoutAHubTheSplashStaysAfterSeeding) {
    Director::getInstance()->runWithScene(SplashScene::scene());
    // Four times the normal wait. SetUp left the factory empty, so seeding must not depend on
    // there being a hub to go to.
    step(2.0);
    eng::Scene* running = Director::getInstance()->getRunningScene();
    ASSERT_NE(running, nullptr);
    EXPECT_NE(dynamic_cast<SplashScene*>(running->getChildren().back().get()), nullptr);
    EXPECT_TRUE(databaseExists());
}

TEST_F(AppStartTest, LaunchSetsUpTheCoordinateSystemAndPicksTheFirstScene) {
    registerHub();
    struct Case {
        eng::TargetPlatform platform;
        bool hubFirst;
    };
    for (const Case& c :
         {Case{eng::TargetPlatform::Desktop, false}, Case{eng::TargetPlatform::Android, false},
          Case{eng::TargetPlatform::IPhone, true}, Case{eng::TargetPlatform::IPad, true}}) {
        SCOPED_TRACE(static_cast<int>(c.platform));
        // Each pass stands for a fresh process: no running scene and no memory of earlier seeding.
        // Without this, the first pass that seeds would decide the flag for those after it.
        Director::getInstance()->reset();
        AppDelegate::forgetDataInitialisedForTests();
        eng::platform::setTargetPlatform(c.platform);
        // Search paths and scale are set to wrong values on purpose, so the checks below pass only
        // if the launch itself sets them.
        eng::FileUtils::getInstance()->setSearchPaths({});
        Director::getInstance()->setContentScaleFactor(1.0f);

        AppDelegate app;
        EXPECT_TRUE(app.applicationDidFinishLaunching());
        EXPECT_FLOAT_EQ(Director::getInstance()->getContentScaleFactor(), 2.0f);
        EXPECT_EQ(eng::FileUtils::getInstance()->getSearchPaths(), std::vector<std::string>{"HD"});
        // The design size in units; at scale 2 it matches pictures of 640 x 1136 pixels.
        EXPECT_EQ(Director::getInstance()->getWinSize(), eng::Size(320, 568));
        eng::Scene* first = Director::getInstance()->getRunningScene();
        ASSERT_NE(first, nullptr);
        // The factory is registered for all four platforms, so on Desktop and Android the splash
        // comes first by choice and not for lack of a hub.
        EXPECT_EQ(hubRunning(), c.hubFirst);
        // The hub path seeds before the hub exists; the splash path seeds on its hand-over.
        EXPECT_EQ(AppDelegate::isDataInitialised(), c.hubFirst);
        if (!c.hubFirst) {
            EXPECT_NE(dynamic_cast<SplashScene*>(first->getChildren().back().get()), nullptr);
        }
    }
}

TEST_F(AppStartTest, BackgroundPausesFramesAndMusicForegroundResumesAndRefreshesOnlyTheHub) {
    // A real but silent file, so the audio engine has something to play, pause and resume.
    testsupport::writeSilentWav(pictureRoot_ + "BGM_Test.wav", 16000);
    std::vector<std::string> music;
    auto* audio = eng::AudioEngine::getInstance();
    // Only the action is recorded; the track name and the flag do not matter here.
    audio->setMusicListener(
        [&](const std::string&, const std::string& action, bool) { music.push_back(action); });
    int refreshes = 0;
    // Registered for HubLayer alone. The hook is handed the layer itself, not the scene around it,
    // which the cast checks.
    AppDelegate::setHubForegroundHook(typeid(HubLayer), [&](eng::Node* hub) {
        EXPECT_NE(dynamic_cast<HubLayer*>(hub), nullptr);
        ++refreshes;
    });
    AppDelegate app;
    struct Case {
        const char* screen;
        // A plain function pointer, so the lambdas in the table may capture nothing and must
        // return exactly eng::Layer*. That is why the two hub cases spell out their return type.
        eng::Layer* (*top)();
        int refreshes;
    };
    // The last case is the telling one: a subclass would pass a dynamic_cast, so zero refreshes
    // shows that the exact type is compared.
    for (const Case& c : {Case{"battle", [] { return eng::Layer::create(); }, 0},
                          Case{"hub", []() -> eng::Layer* { return HubLayer::create(); }, 1},
                          Case{"subclass of the hub",
                               []() -> eng::Layer* { return HubLayerVariant::create(); }, 0}}) {
        SCOPED_TRACE(c.screen);
        Director::getInstance()->reset();
        Director::getInstance()->runWithScene(sceneWith(c.top()));
        audio->playBackgroundMusic("BGM_Test.wav", true);
        // Cleared after the music has started, so that an action reported by the start does not
        // count among those of the pause and resume.
        music.clear();
        refreshes = 0;

        app.applicationDidEnterBackground();
        EXPECT_TRUE(Director::getInstance()->isAnimationPaused());
        EXPECT_TRUE(audio->isBackgroundMusicPaused());
        app.applicationWillEnterForeground();
        EXPECT_FALSE(Director::getInstance()->isAnimationPaused());
        EXPECT_TRUE(audio->isBackgroundMusicPlaying());
        // Exactly one pause and one resume, in that order; a restart of the track or a doubled
        // call would show up as an extra or different entry.
        EXPECT_EQ(music, (std::vector<std::string>{"pause", "resume"}));
        EXPECT_EQ(refreshes, c.refreshes);
    }
}

}  // namespace
