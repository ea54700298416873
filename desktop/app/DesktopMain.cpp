#include "desktop/app/DesktopMain.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/AudioTrace.h"
#include "app/GameSettings.h"
#include "app/RunTrace.h"
#include "data/TarnDatabase.h"
#include "desktop/app/CommandLine.h"
#include "desktop/app/ConfigLoader.h"
#include "desktop/app/DirectStart.h"
#include "desktop/app/GameStart.h"
#include "desktop/app/HeadlessDriver.h"
#include "desktop/app/HostTexts.h"
#include "desktop/app/QuitPrompt.h"
#include "desktop/app/TextInputRouter.h"
#include "desktop/app/WindowHost.h"
#include "desktop/host/DesktopHost.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Platform.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/net/HttpClient.h"
#include "engine/render/ImageWriter.h"
#include "engine/scene/Director.h"

namespace embervale::desktop {
namespace {

std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::string(xdg) + "/embervale/";
    }
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.local/share/embervale/";
}

// An installed game keeps its assets beside it: <prefix>/bin/embervale and
// <prefix>/share/embervale/assets. A build run from its folder uses the source tree's.
std::string assetDir(const Options& o) {
    if (!o.assetDir.empty()) return o.assetDir;
    if (char* base = SDL_GetBasePath()) {
        const std::string installed =
            (std::filesystem::path(base) / "../share/embervale/assets").lexically_normal();
        SDL_free(base);
        std::error_code ec;
        if (std::filesystem::is_regular_file(installed + "/manifest.txt", ec)) return installed;
    }
    return EMBERVALE_ASSET_DIR;
}

void setUpPlatform(const Options& o) {
    using namespace eng;
    if (!o.logFile.empty() && !setLogFile(o.logFile)) {
        ENG_LOGE("cannot open the log file %s; logging to stderr only", o.logFile.c_str());
    }
    platform::setCurrentLanguage(o.lang == "ja" ? LanguageType::Japanese : LanguageType::English);
    if (o.seed) platform::setSeededRandom(*o.seed);
    if (o.clock) platform::setFixedClock(static_cast<time_t>(*o.clock));
    auto* files = FileUtils::getInstance();
    files->setAssetRoot(assetDir(o));
    files->setSearchPaths({"HD"});
    files->setWritablePath(o.dataDir.empty() ? defaultDataDir() : o.dataDir);
}

void shutDownPlatform() {
    eng::UserDefault::getInstance()->flush();
    eng::setLogFile("");
}

// The game's launchers reach the desktop's host kits through this (when no JavaVM is attached).
DesktopHost gDesktopHost;
void setUpHost() {
    QuitPrompt::attachTo(gDesktopHost);
    attachHostTexts(gDesktopHost);
    HostKit::install(&gDesktopHost);
}
void shutDownHost() { HostKit::install(nullptr); }

// Headless runs get the silent mixer: no device, no mixer thread to start and wait out.
void setUpAudio(const Options& o) {
    using Output = eng::AudioEngine::Output;
    eng::AudioEngine::getInstance()->init(o.headless ? Output::Silent : Output::Automatic);
    installAudioTrace();
}
void shutDownAudio() {
    uninstallAudioTrace();
    eng::AudioEngine::getInstance()->end();
}

// Loading curl and its TLS stack (some thirty shared objects) keeps a core busy for several
// milliseconds and maps memory all the while; a frame running beside it waits on the address
// space's lock, long after its own work is done. So the client starts here, curl loads on its
// worker while the main thread checks the installed files and the splash picture decodes, and
// the start waits for it before the first frame (runStartScene).
void setUpHttpClient() { eng::HttpClient::getInstance()->start(); }
void shutDownHttpClient() { eng::HttpClient::getInstance()->stop(); }

void setUpDirector() { eng::Director::getInstance()->setContentScaleFactor(2.0f); }
// Exits the running scene (its onExit code runs) and drops every timer, action and handler.
void shutDownDirector() { eng::Director::getInstance()->reset(); }

// The run trace's clock is the game's: the Director's total time.
void setUpTrace(const Options& o) {
    if (o.trace.empty()) return;
    RunTrace& trace = RunTrace::instance();
    if (!trace.open(o.trace)) return;
    trace.setClock([] { return eng::Director::getInstance()->getTotalTime(); });
}
void shutDownTrace() { RunTrace::instance().close(); }

int runGame(const Options& options) {
    if (options.headless) return runHeadless(options);
    WindowHost host(options);
    host.rememberPlacementIn(options.configFile.empty() ? defaultConfigPath() : options.configFile);
    installTextInputRouter();
    host.addEventHandler(routeTextInputEvent);
    int code = host.run();
    uninstallTextInputRouter();
    return code;
}

}  // namespace

int runMain(int argc, char** argv) {
    Options options;
    if (auto code = parseCommandLine(argc, argv, options)) return *code;
    std::optional<DirectStart> directStart;
    if (!options.start.empty() && !(directStart = parseDirectStart(options.start))) return 2;
    if (const std::string why = directoryRefusal(options); !why.empty()) {
        fprintf(stderr, "embervale: %s\n", why.c_str());
        return 2;
    }
    // Start-up in order; shut-down in the reverse order.
    setUpPlatform(options);
    applyConfiguration(options, GameSettings::getInstance());
    setUpHost();
    setUpAudio(options);
    setUpHttpClient();
    setUpDirector();
    setUpTrace(options);
    ENG_LOGI("Embervale starting (%s), data in %s, assets in %s",
             options.headless ? "headless" : "window",
             eng::FileUtils::getInstance()->getWritablePath().c_str(), assetDir(options).c_str());
    installGameStart();
    // After the game's normal start, which it replaces.
    if (directStart) installDirectStart(*directStart);
    int code = runGame(options);
    // Pictures still being written (a screen's, a share's) are finished before anything
    // they log to or tell closes, and before the process can end.
    eng::ImageWriter::getInstance()->finish();
    shutDownDirector();
    TarnDatabase::closeAll();  // after the last scene's onExit, which may still write
    shutDownTrace();
    shutDownHttpClient();
    shutDownAudio();
    shutDownHost();
    shutDownPlatform();
    return code;
}

}  // namespace embervale::desktop
