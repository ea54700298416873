#include "support/HeadlessFixture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/GameSettings.h"
#include "data/GameModel.h"
#include "data/TarnDatabase.h"
#include "desktop/app/HostTexts.h"
#include "desktop/host/DesktopHost.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Platform.h"
#include "engine/base/Ref.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/net/HttpClient.h"
#include "engine/render/ImageWriter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "support/LoopbackHttpServer.h"

namespace testsupport {
namespace fs = std::filesystem;

namespace {
// The launchers reach the desktop host layer in tests as they do in the program.
embervale::desktop::DesktopHost gDesktopHost;

// mkdtemp() replaces the XXXXXX inside `pattern` itself, so the string then holds the real path.
// On failure the test is marked as failed, but a fixed path is still returned and SetUp() goes on.
std::string makeTempDir() {
    fs::path base = fs::temp_directory_path() / "embervale-test-XXXXXX";
    std::string pattern = base.string();
    if (!mkdtemp(pattern.data())) {
        ADD_FAILURE() << "cannot create a temporary directory under " << fs::temp_directory_path();
        return (fs::temp_directory_path() / "embervale-test").string() + "/";
    }
    return pattern + "/";
}
}  // namespace

void HeadlessFixture::SetUp() {
    using namespace eng;
    Director::getInstance()->reset();
    dataDir_ = makeTempDir();
    auto* files = FileUtils::getInstance();
    files->setAssetRoot(EMBERVALE_ASSET_DIR);
    files->setSearchPaths({"HD"});
    files->setWritablePath(dataDir_);
    UserDefault::destroyInstance();
    // Each test starts its own session: no connection or failure carried over from another.
    TarnDatabase::closeAll();
    GameModel::resetWriteState();
    platform::setSeededRandom(1);
    platform::setFixedClock(kDefaultClock);
    platform::setCurrentLanguage(LanguageType::English);
    platform::setTargetPlatform(TargetPlatform::Desktop);
    // The hub asks the API server for its offers: by default nobody listens there, so no test
    // reaches a server that happens to run on this machine. Online tests point it elsewhere.
    GameSettings::getInstance().resetToDefaults();
    GameSettings::getInstance().setApiRootUrl(
        "http://127.0.0.1:" + std::to_string(test::LoopbackHttpServer::unusedPort()) + "/");
    embervale::desktop::attachHostTexts(gDesktopHost);
    HostKit::install(&gDesktopHost);
    liveAtSetUp_ = Ref::liveObjectCount();
}

void HeadlessFixture::TearDown() {
    using namespace eng;
    // Answers still on their way belong to this test's screens: drop them with their targets.
    HttpClient::getInstance()->stop();
    // Pictures still being written (a share's, a screen's) go into this test's folder,
    // removed below.
    ImageWriter::getInstance()->finish();
    Director::getInstance()->reset();
    HostKit::install(nullptr);
    UserDefault::destroyInstance();
    TarnDatabase::closeAll();
    platform::setRandomSource({});
    platform::setFixedClock(-1);
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
}

void HeadlessFixture::frames(int count, float dt) {
    for (int i = 0; i < count; ++i) {
        // As in a headless run: what waits for a picture's write gets it at the next frame.
        eng::ImageWriter::getInstance()->waitForThoseToTell();
        eng::Director::getInstance()->mainLoop(dt);
    }
}

void HeadlessFixture::step(double seconds, float dt) {
    if (seconds <= 0) return;
    // At 1/60 s, 0.1 s gives 6 frames; 0.001 s rounds to 0 and is raised to 1.
    int count = std::max(1, static_cast<int>(std::lround(seconds / dt)));
    frames(count, dt);
}

void HeadlessFixture::tap(const eng::Vec2& p) {
    auto* touches = eng::Director::getInstance()->getTouchDispatcher();
    touches->touchBegan(p);
    // The frame between down and up lets the game see the finger held before it lifts.
    frames(1);
    touches->touchEnded(p);
    frames(1);
}

void HeadlessFixture::drag(const eng::Vec2& from, const eng::Vec2& to, double seconds) {
    auto* touches = eng::Director::getInstance()->getTouchDispatcher();
    int count = std::max(1, static_cast<int>(std::lround(seconds / kFrame)));
    touches->touchBegan(from);
    for (int i = 1; i <= count; ++i) {
        frames(1);
        // Each point is computed from the start, so rounding does not add up. With the default 0.3
        // s there are 18 moves: the 9th is halfway, the 18th at `to`.
        touches->touchMoved(from + (to - from) * (static_cast<float>(i) / count));
    }
    touches->touchEnded(to);
    frames(1);
}

void HeadlessFixture::tapNode(const eng::Node* node) {
    // A fatal assertion returns only from this function; the calling test runs on unless it
    // checks.
    ASSERT_NE(node, nullptr) << "tapNode: no node to tap";
    eng::Size size = node->getContentSize();
    tap(node->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2)));
}

eng::Node* HeadlessFixture::findByTagPath(std::initializer_list<int> tags) const {
    eng::Node* node = eng::Director::getInstance()->getRunningScene();
    for (int tag : tags) {
        // Stops at the first missing tag. With no tags at all the result is the running scene
        // itself.
        if (!node) return nullptr;
        node = node->getChildByTag(tag);
    }
    return node;
}

void HeadlessFixture::scriptRandom(std::vector<uint32_t> values) {
    eng::platform::setScriptedRandom(std::move(values));
}

void HeadlessFixture::fixClock(time_t t) { eng::platform::setFixedClock(t); }

// Can be negative, when objects older than SetUp() have been released since.
int64_t HeadlessFixture::liveObjectsSinceSetUp() const {
    return eng::Ref::liveObjectCount() - liveAtSetUp_;
}

}  // namespace testsupport
